/*
 * Clamps the old first row to the line's end, then moves it just far enough to show the cursor's
 * row.
 */
#include "lineedit/keys/viewport.h"

#include <algorithm>

namespace lineedit {

std::size_t first_row_shown(std::size_t rows, std::size_t cursor_row, std::size_t height,
                            std::size_t first) {
    if (height == 0 || rows <= height)
        return 0;
    first = std::min(first, rows - height);
    if (cursor_row < first)
        return cursor_row;
    if (cursor_row >= first + height)
        return cursor_row + 1 - height;
    return first;
}

} // namespace lineedit
