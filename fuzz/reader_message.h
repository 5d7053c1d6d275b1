#pragma once

#include <string_view>

namespace fuzz {

// Whether a JSON reader's failure message ends with " at line L column C" and that names a
// place inside `text`: L counts from 1 up to the number of lines, and C (bytes consumed on
// line L) is at most that line's length.
bool names_position_in(std::string_view message, std::string_view text);

} // namespace fuzz
