#pragma once

#include <string_view>

namespace text {

// A to Z as a to z; every other byte, those of UTF-8 included, as it is. Never the locale's
// idea of case: protocol words are ASCII.
char ascii_lower(char c);
// a to z as A to Z, likewise.
char ascii_upper(char c);

// Whether the texts are the same but for the case of ASCII letters.
bool ascii_iequals(std::string_view a, std::string_view b);

} // namespace text
