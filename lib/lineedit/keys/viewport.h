#pragma once

#include <cstddef>

namespace lineedit {

// The first of a line's `rows` that a screen `height` rows high shows, when the line is taller
// than the screen: the same first row as before (`first`) while the cursor's row is in sight,
// else the nearest one that brings it in sight; and never so far down that the screen shows
// rows past the line's end. 0 when the line fits.
std::size_t first_row_shown(std::size_t rows, std::size_t cursor_row, std::size_t height,
                            std::size_t first);

} // namespace lineedit
