#pragma once

#include <string_view>

namespace lineedit {

// Whether a terminal of the type that TERM names takes what the editor draws with: the
// sequences of the ANSI standard that moves the cursor and erases the screen. Unknown types
// and those known not to (dumb, a printing terminal, an editor's buffer) are read as plain
// lines.
bool terminal_type_can_edit(std::string_view type);

} // namespace lineedit
