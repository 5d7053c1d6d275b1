#pragma once

namespace unicode {

// The console columns a code point takes: 2 for East Asian Wide and Fullwidth characters,
// 0 for combining marks, format characters and controls, which the editor never draws as
// cells of their own, and 1 for everything else. The tables are made at build time from the
// Unicode Character Database (UnicodeData.txt and EastAsianWidth.txt).
int char_width(char32_t c);

} // namespace unicode
