#include "unicode/whitespace.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace unicode {

namespace {

constexpr std::array<std::uint32_t, 19> wide_spaces = {
    0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
    0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// Length in bytes of the white-space character at the start of `text`, or 0.
size_t space_at(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(0);
    if (lead == ' ' || (lead >= '\t' && lead <= '\r'))
        return 1;
    if (lead == 0xC2 && text.size() >= 2) {
        std::uint32_t code = byte(1);
        return code == 0x85 || code == 0xA0 ? 2 : 0;
    }
    if ((lead == 0xE1 || lead == 0xE2 || lead == 0xE3) && text.size() >= 3) {
        if ((byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80)
            return 0;
        std::uint32_t code = (lead & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
        return std::ranges::binary_search(wide_spaces, code) ? 3 : 0;
    }
    return 0;
}

// Start of the UTF-8 character that ends at `end`.
size_t last_char_start(std::string_view text, size_t end) {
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
