/*
 * Helpers for tests that load committed resource files: a path under the source tree named by
 * SCOUTREL_SOURCE_DIR, and a file read whole into bytes. Failures are recorded as non-fatal
 * expectations, so the calling test goes on with a fallback path or an empty vector.
 */
#pragma once
// Paths of the committed resource files and reading them whole.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

inline std::filesystem::path ResourceSourcePath(const std::string& relative) {
    const char* dir = secure_getenv("SCOUTREL_SOURCE_DIR");
    EXPECT_NE(dir, nullptr) << "SCOUTREL_SOURCE_DIR is not set (run the tests through ctest)";
    return std::filesystem::path(dir ? dir : ".") / "resources" / relative;
}

inline std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::vector<unsigned char> ToVector(std::span<const unsigned char> bytes) {
    return {bytes.begin(), bytes.end()};
}
