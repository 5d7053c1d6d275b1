#include "lineedit/terminal/terminal_type.h"

namespace lineedit {
namespace {

// The families of terminals that take ANSI cursor moves, by the start of their type's name
// ("xterm-256color", "screen.xterm-256color", "tmux-direct" ...). The vt52 is not among them:
// it has escape sequences of its own.
constexpr std::string_view ansi_families[] = {
    "xterm",       "vt1",         "vt2",     "vt3",     "vt4",    "screen",    "tmux",
    "rxvt",        "linux",       "konsole", "gnome",   "vte",    "alacritty", "kitty",
    "foot",        "st",          "putty",   "ansi",    "cygwin", "mintty",    "iterm",
    "wezterm",     "contour",     "eterm",   "Eterm",   "kterm",  "mlterm",    "terminator",
    "terminology", "ms-terminal", "pcansi",  "scoansi", "cons25", "wsvt25",    "interix",
    "nsterm",      "hterm",
};

} // namespace

bool terminal_type_can_edit(std::string_view type) {
    for (std::string_view family : ansi_families)
        if (type.starts_with(family))
            return true;
    return false;
}

} // namespace lineedit
