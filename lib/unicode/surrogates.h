#pragma once

// Only the standard library: the table generator of lib/idna includes this header from beside
// ICU's, which a path through lib/ would shadow.

namespace unicode {

// How UTF-16 writes a code point past U+FFFF: a high surrogate (D800..DBFF) for its upper ten
// bits above 0x10000, then a low one (DC00..DFFF) for its lower ten.
inline constexpr char32_t first_supplementary = 0x10000;

constexpr bool is_high_surrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool is_low_surrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool is_surrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The code point of a high surrogate followed by a low one.
constexpr char32_t joined_surrogates(char32_t high, char32_t low) {
    return first_supplementary + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The two units of a code point from U+10000 to U+10FFFF.
constexpr char16_t high_surrogate_of(char32_t c) {
    return static_cast<char16_t>(0xD800 + ((c - first_supplementary) >> 10));
}
constexpr char16_t low_surrogate_of(char32_t c) {
    return static_cast<char16_t>(0xDC00 + ((c - first_supplementary) & 0x3FF));
}

} // namespace unicode
