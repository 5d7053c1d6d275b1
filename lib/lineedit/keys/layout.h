#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lineedit {

// A cell of the console, counted from the row the prompt begins on.
struct Place {
    std::size_t row = 0;
    std::size_t column = 0;

    bool operator==(const Place&) const = default;
};

// Where one code point of the prompt followed by the line lands.
struct Glyph {
    std::size_t offset; // of its first byte in the prompt followed by the line
    std::size_t length; // in bytes; a byte that is not UTF-8 is a glyph of its own
    Place place;        // of its left cell; a combining mark has that of its base
    int width;          // cells: 0, 1 or 2
};

struct LineLayout {
    std::vector<Glyph> glyphs;
    Place cursor;
    std::size_t rows = 1; // that the prompt, the line and the cursor take
};

// How the console shows `prompt` and then `line` from the start of a row `columns` wide,
// and where the cursor (a byte offset into the line) stands. Text wraps to the next row at
// the last column; a wide character that does not fit in what is left of a row goes to the
// next one. A cursor after a full last row stands at the start of the row below.
LineLayout lay_out(std::string_view prompt, std::string_view line, std::size_t cursor,
                   std::size_t columns);

} // namespace lineedit
