#pragma once

namespace lineedit {

// Whether the terminal named by TERM lets a line be redrawn in place: its type must be
// known to terminfo and able to move the cursor left. An unset TERM names no type.
bool terminal_type_can_edit(int output_fd);

} // namespace lineedit
