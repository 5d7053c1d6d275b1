#include "lineedit/readline/module/terminal_type.h"

#include <cstdlib>

// Last: it defines macros named like ordinary words.
#include <term.h>

namespace lineedit {

bool terminal_type_can_edit(int output_fd) {
    const char* type = std::getenv("TERM");
    if (!type || !*type)
        return false;
    int status = 0;
    if (setupterm(type, output_fd, &status) != 0) // ERR, as curses.h names it
        return false;
    char* left = tigetstr("cub1");
    bool can_move_left = left != nullptr && left != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return can_move_left;
}

} // namespace lineedit
