#include "console/argument_memory.h"

#include "console/windows/command_line.h"

#include <windows.h>

#include <winternl.h>

#include <cwchar>

namespace console {

// The command line that GetCommandLineW returns is the one in the process's parameters, which
// other processes read through its environment block; should a system hand out a copy, the
// block's own is masked as well. The C runtime's argv and GetCommandLineA's copy are made at
// start-up inside the process and are not what others are shown.
void mask_argument(int, char**, std::size_t index, std::size_t first, std::size_t size) {
    wchar_t* line = ::GetCommandLineW();
    mask_argument_units({reinterpret_cast<char16_t*>(line), std::wcslen(line)}, index, first,
                        size);
    UNICODE_STRING& kept = NtCurrentTeb()->ProcessEnvironmentBlock->ProcessParameters->CommandLine;
    if (kept.Buffer != nullptr && kept.Buffer != line)
        mask_argument_units({reinterpret_cast<char16_t*>(kept.Buffer), kept.Length / sizeof(wchar_t)},
                            index, first, size);
}

} // namespace console
