/*
 * Walks the text one UTF-8 sequence at a time, counting characters, and copies the bytes up to the
 * cut point.
 */
#include "skin/Utf8Text.h"

#include <algorithm>

#include "base/Utf8.h"

std::string CutToCharacters(std::string_view text, std::size_t maxCharacters) {
    std::size_t end = 0;
    for (std::size_t characters = 0; characters < maxCharacters && end < text.size(); ++characters)
        end += std::max<std::size_t>(Utf8SequenceLength(text.substr(end)), 1);
    return std::string(text.substr(0, end));
}
