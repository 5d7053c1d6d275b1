/*
 * Trims text and splits it into words at Unicode white space without copying: the results are
 * views into the caller's text and live no longer than it. Both functions ask space_at for the
 * byte length of a space at a position, where 0 means an ordinary character.
 */
#include "unicode/whitespace.h"

#include "unicode/utf8_decode.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace unicode {

namespace {

// Must stay in ascending order, since space_at searches it by bisection.
constexpr std::array<char32_t, 19> wide_spaces = {
    0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
    0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// Length in bytes of the white-space character at the start of `text`, or 0.
size_t space_at(std::string_view text) {
    const auto decoded = decode_utf8(text);
    if (!decoded)
        return 0;
    const char32_t c = decoded->code_point;
    const bool space =
        c == ' ' || (c >= '\t' && c <= '\r') || std::ranges::binary_search(wide_spaces, c);
    return space ? decoded->length : 0;
}

// Start of the UTF-8 character that ends at `end`.
size_t last_char_start(std::string_view text, size_t end) {
    // Needs `end` to be at least 1. Going back stops at four bytes, the longest a UTF-8 character
    // can be.
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

} // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty()) {
        size_t length = space_at(text);
        if (length == 0)
            break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        size_t start = last_char_start(text, text.size());
        // The space must fill the tail exactly: for a space followed by a stray 0x80 the tail is
        // two bytes, space_at returns 1, and trimming stops.
        if (space_at(text.substr(start)) != text.size() - start)
            break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

std::vector<std::string_view> split_whitespace(std::string_view text) {
    std::vector<std::string_view> words;
    size_t word_start = std::string_view::npos;
    for (size_t i = 0; i < text.size();) {
        size_t length = space_at(text.substr(i));
        if (length == 0) {
            if (word_start == std::string_view::npos)
                word_start = i;
            // One byte is enough: a continuation byte cannot start a valid character, so it counts
            // as part of the word.
            ++i;
            continue;
        }
        if (word_start != std::string_view::npos)
            words.push_back(text.substr(word_start, i - word_start));
        word_start = std::string_view::npos;
        i += length;
    }
    if (word_start != std::string_view::npos)
        words.push_back(text.substr(word_start));
    return words;
}

} // namespace unicode
