#pragma once

#include <string_view>

namespace text {

// A to Z as a to z; every other byte, those of UTF-8 included, as it is. Never the locale's
// idea of case: protocol words are ASCII.
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// The same for a code point: only A to Z change.
constexpr char32_t ascii_lower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}
// a to z as A to Z, likewise.
constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the texts are the same but for the case of ASCII letters.
bool ascii_iequals(std::string_view a, std::string_view b);

} // namespace text
