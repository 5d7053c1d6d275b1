#include "console/console.h"

#include <windows.h>

namespace console {
namespace {

void write_all(DWORD which, std::string_view text) {
    HANDLE handle = ::GetStdHandle(which);
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0)
            return;
        text.remove_prefix(written);
    }
}

} // namespace

void ensure_standard_streams() {}

void end_process(int status) {
    ::ExitProcess(static_cast<UINT>(status));
}

std::string system_error_text(int number) {
    std::string text = "error";
    text += " (os error ";
    text += std::to_string(number);
    text += ')';
    return text;
}

std::vector<std::string> arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void write_stdout(std::string_view text) {
    write_all(STD_OUTPUT_HANDLE, text);
}

void write_stderr(std::string_view text) {
    write_all(STD_ERROR_HANDLE, text);
}

} // namespace console
