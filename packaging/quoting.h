#pragma once

#include <string>
#include <string_view>

namespace docs {

// Text for a roff source line: backslashes escaped, line breaks made blanks, and a leading dot
// or apostrophe kept from being read as a request.
std::string roff_text(std::string_view text);

// Like roff_text, with hyphens written as minus signs so that words meant to be typed (command
// names, options) render and copy as typed.
std::string roff_literal(std::string_view text);

// One word in single quotes, as fish reads it.
std::string fish_quoted(std::string_view text);

} // namespace docs
