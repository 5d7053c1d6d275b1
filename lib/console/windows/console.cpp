#include "console/console.h"

#include "console/windows/command_line.h"
#include "unicode/surrogates.h"
#include "unicode/utf16.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <mutex>

namespace console {
namespace {

// Windows' wide characters are UTF-16 units: the same size and representation as char16_t.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::u16string_view as_utf16(const wchar_t* text, std::size_t size) {
    return {reinterpret_cast<const char16_t*>(text), size};
}

bool is_usable(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    // A handle inherited as a number that no longer names anything: another one would take
    // its place.
    ::SetLastError(NO_ERROR);
    return ::GetFileType(handle) != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR;
}

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// A pipe or a file gets the bytes as they are: no text mode, a line end stays one line feed.
// A pipe end in no-wait mode (another program's choice, on the end that the handles share)
// takes only what fits, nothing while it is full, and says so with success. It cannot be
// waited for, so the writer looks again shortly.
void write_bytes(HANDLE handle, std::string_view text) {
    while (!text.empty()) {
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(text.size(), MAXDWORD));
        DWORD written = 0;
        if (!::WriteFile(handle, text.data(), size, &written, nullptr))
            return;
        if (written == 0)
            ::Sleep(1);
        text.remove_prefix(written);
    }
}

// Consoles before Windows 8 refuse long texts in one call.
constexpr std::size_t console_piece = 8192;

void write_units(HANDLE handle, std::u16string_view units) {
    while (!units.empty()) {
        std::size_t size = std::min(units.size(), console_piece);
        if (size < units.size() && unicode::is_high_surrogate(units[size - 1]))
            --size; // a pair stays in one piece
        DWORD written = 0;
        if (!::WriteConsoleW(handle, units.data(), static_cast<DWORD>(size), &written, nullptr) ||
            written == 0)
            return;
        units.remove_prefix(written);
    }
}

// What a console stream keeps between writes: the first bytes of a character whose last ones
// a later write brings. The standard streams are the process's, and so is this.
struct ConsoleStream {
    std::mutex lock;
    unicode::Utf8ToUtf16Stream pending;
};

ConsoleStream& console_stream(DWORD which) {
    static ConsoleStream output;
    static ConsoleStream error;
    return which == STD_OUTPUT_HANDLE ? output : error;
}

void write(DWORD which, std::string_view text) {
    HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    if (!is_console(handle)) {
        write_bytes(handle, text);
        return;
    }
    ConsoleStream& stream = console_stream(which);
    std::u16string units;
    std::lock_guard hold(stream.lock);
    stream.pending.feed(text, units);
    write_units(handle, units);
}

// A character cut short at the end is shown as such rather than lost.
void finish_console_streams() {
    for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        ConsoleStream& stream = console_stream(which);
        std::u16string units;
        std::lock_guard hold(stream.lock);
        stream.pending.finish(units);
        if (!units.empty())
            write_units(::GetStdHandle(which), units);
    }
}

void trim_line_end(std::string& text) {
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == text.npos ? 0 : end + 1);
}

} // namespace

void ensure_standard_streams() {
    struct Standard {
        DWORD which;
        DWORD access;
    };
    constexpr Standard standard[] = {
        {STD_INPUT_HANDLE, GENERIC_READ},
        {STD_OUTPUT_HANDLE, GENERIC_WRITE},
        {STD_ERROR_HANDLE, GENERIC_WRITE},
    };
    for (const Standard& stream : standard) {
        if (is_usable(::GetStdHandle(stream.which)))
            continue;
        HANDLE null_device =
            ::CreateFileW(L"NUL", stream.access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
        if (null_device != INVALID_HANDLE_VALUE)
            ::SetStdHandle(stream.which, null_device);
    }
}

// ExitProcess would first end the other threads wherever they stand and then call every
// library's detach routine (the C runtime's, WinHTTP's), which may wait for a lock that an
// ended thread held. TerminateProcess calls none of them, as _exit does on Linux; everything
// was written with WriteFile or WriteConsoleW, so nothing is lost in a buffer.
void end_process(int status) {
    finish_console_streams();
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
    ::ExitProcess(static_cast<UINT>(status));
}

std::string system_message(int number) {
    constexpr DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    wchar_t* message = nullptr;
    const DWORD size = ::FormatMessageW(flags, nullptr, static_cast<DWORD>(number), 0,
                                        reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text;
    if (size != 0)
        text = unicode::utf16_to_utf8(as_utf16(message, size));
    ::LocalFree(message);
    trim_line_end(text);
    if (text.empty())
        text = "Unknown error " + std::to_string(number);
    return text;
}

std::string system_error_text(int number) {
    std::string text = system_message(number);
    text += " (os error ";
    text += std::to_string(number);
    text += ')';
    return text;
}

// The C runtime's argv follows another splitting rule and the ANSI code page; the command line
// itself is the one the system keeps, in UTF-16.
std::vector<std::string> arguments(int, char**) {
    const wchar_t* line = ::GetCommandLineW();
    std::vector<std::string> texts;
    for (const std::u16string& argument : split_command_line(as_utf16(line, std::wcslen(line))))
        texts.push_back(unicode::utf16_to_utf8(argument));
    return texts;
}

void write_stdout(std::string_view text) {
    write(STD_OUTPUT_HANDLE, text);
}

void write_stderr(std::string_view text) {
    write(STD_ERROR_HANDLE, text);
}

} // namespace console
