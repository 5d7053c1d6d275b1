#pragma once

#include <string>
#include <string_view>

namespace text {

// The text between double quotes, readable in a one-line message: a double quote and a
// backslash get a backslash before them; tab, carriage return, line feed and NUL become \t, \r,
// \n and \0; every other character that is not printable (unicode::is_printable: controls,
// format, private-use and unassigned characters, separators and spaces but U+0020) becomes
// \u{hex} (lower-case hex). A byte that is not part of valid UTF-8 becomes \x{hex}.
std::string quoted(std::string_view text);

// The text as quoted() writes it between the quotes, but with a double quote and a backslash
// left as they are: for a message that shows the text without quotes of its own, so that
// printable text appears unchanged.
std::string escaped(std::string_view text);

} // namespace text
