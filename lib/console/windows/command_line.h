#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Splits a Windows command line into arguments by the rule of SHELL32's CommandLineToArgvW,
// which differs from the C runtime's. Blanks are spaces and tabs.
//
// The program's name comes first and is taken apart from the rest: when the line begins with
// a quote, it is everything up to the next quote (or the end); otherwise everything up to the
// first blank. Backslashes and quotes in it are plain characters. The next argument begins
// after any blanks, also right after a closing quote.
//
// Every later argument runs up to a blank outside quotes, and:
// - 2n backslashes and a quote give n backslashes, and the quote opens or closes a quoted
//   part; 2n+1 backslashes and a quote give n backslashes and a literal quote; backslashes
//   before anything else are literal;
// - a quote that closes a quoted part and is followed at once by another quote makes that
//   one a literal quote, and the text goes on outside quotes: `"a"" b"` gives `a"` and `b`
//   (a C runtime since 2008 gives `a" b`), and three quotes in a row give one literal quote;
// - an argument may be empty (`""`); blanks at the end make none.
// Units are copied as they are, surrogates without partners included.
std::vector<std::u16string> split_command_line(std::u16string_view line);

// Overwrites with '*' the units of `line` that gave the bytes [first, first + size) of the
// UTF-8 text of argument `index` of split_command_line(line), a character whose bytes are
// only partly in that range included. Those are the character's own units and, for a quote or
// a backslash written with an escaping backslash, that backslash too; the quotes and blanks
// that only delimit stay, and so the line still splits into as many arguments, all but that
// one unchanged.
void mask_argument_units(std::span<char16_t> line, std::size_t index, std::size_t first,
                         std::size_t size);

} // namespace console
