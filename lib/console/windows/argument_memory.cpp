#include "console/argument_memory.h"

#include "console/windows/command_line.h"

#include <windows.h>

#include <cwchar>

namespace console {

// GetCommandLineW hands out the command line of the process's parameters itself, which other
// processes read through its environment block. The C runtime's argv and GetCommandLineA's
// copy are made inside the process at start-up and are not what others are shown.
void mask_argument(int, char**, std::size_t index, std::size_t first, std::size_t size) {
    wchar_t* line = ::GetCommandLineW();
    mask_argument_units({reinterpret_cast<char16_t*>(line), std::wcslen(line)}, index, first, size);
}

} // namespace console
