#pragma once
// A test's own configuration folder (LayoutFolder) and edits of layout
// documents that report, as test failures, a text they do not find.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/LayoutFolder.h"

// The text with the first occurrence of `from` replaced by `to`.
inline std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "not in the document: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The document without the CtrlInfo element of one control id.
inline std::string WithoutControl(std::string text, int id) {
    const std::string key = "CtrlID=\"" + std::to_string(id) + "\"";
    const std::size_t keyAt = text.find(key);
    EXPECT_NE(keyAt, std::string::npos);
    if (keyAt == std::string::npos) return text;
    const std::size_t start = text.rfind("<CtrlInfo", keyAt);
    const std::size_t end = text.find("/>", keyAt);
    text.erase(start, end + 2 - start);
    return text;
}
