#include "lineedit/console/console_output.h"

#include <windows.h>

namespace lineedit {

std::unique_ptr<ConsoleOutput> ConsoleOutput::open() {
    // Reading is needed too: the editor asks the screen buffer for its size and cursor.
    HANDLE handle =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::unique_ptr<ConsoleOutput>(new ConsoleOutput(handle));
}

ConsoleOutput::~ConsoleOutput() {
    ::CloseHandle(handle_);
}

} // namespace lineedit
