#pragma once

#include <cstddef>

// The process's own arguments where the system keeps them for other processes to read (the
// process list, ps, /proc/PID/cmdline, the process's environment block). Each platform has
// its backend in a folder of its own.
namespace console {

// Overwrites with '*', where the system keeps argument `index` (counted as arguments()
// counts them, the program first), what gave the bytes [first, first + size) of its UTF-8
// text as arguments() returned it: one '*' for each unit the system holds there (a byte on
// POSIX; on Windows a UTF-16 unit of the command line, escaping backslashes included). The
// length stays, as the memory is the system's and other arguments follow it; nothing else
// changes. `argc` and `argv` are main's, as for arguments().
void mask_argument(int argc, char** argv, std::size_t index, std::size_t first, std::size_t size);

} // namespace console
