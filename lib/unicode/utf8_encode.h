#pragma once

#include <string>

namespace unicode {

// Appends the UTF-8 of `c`, up to U+10FFFF. A surrogate is written in the three-byte form its
// value would take, which no decoder accepts. Inline: the JSON reader writes every escaped
// character with it.
constexpr void append_utf8(std::string& out, char32_t c) {
    const auto byte = [&](char32_t value) { out += static_cast<char>(value); };
    if (c < 0x80) {
        byte(c);
        return;
    }
    // How many continuation bytes follow the lead, and the lead's marker bits.
    const int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    constexpr char32_t lead_marks[] = {0, 0xC0, 0xE0, 0xF0};
    byte(lead_marks[continuations] | c >> (6 * continuations));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6)
        byte(0x80 | (c >> shift & 0x3F));
}

} // namespace unicode
