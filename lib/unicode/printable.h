#pragma once

namespace unicode {

// Whether a character shows as itself on a terminal, judged by its general category in the
// Unicode Character Database: controls (Cc), format characters (Cf), surrogates (Cs),
// private-use (Co) and unassigned (Cn) code points, line and paragraph separators (Zl, Zp)
// and every space separator (Zs) but U+0020 are not printable. Combining marks are, since
// they visibly mark the character before them. A value above U+10FFFF is not printable.
bool is_printable(char32_t c);

} // namespace unicode
