// Prints the command line of every other process whose command line holds the text given as
// the one argument, as another process reads it: from the process's environment block (PEB,
// then its process parameters, then their command line), one UTF-8 line each. Ends with 0
// when it found one, 1 when none, 2 on a wrong call.
#include <windows.h>

#include <tlhelp32.h>
#include <winternl.h>

#include <string>

namespace {

template <typename T>
bool read(HANDLE process, const void* address, T& into) {
    SIZE_T got = 0;
    return ::ReadProcessMemory(process, address, &into, sizeof into, &got) && got == sizeof into;
}

std::wstring command_line_of(DWORD pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process)
        return {};
    std::wstring line;
    PROCESS_BASIC_INFORMATION basic{};
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    if (::NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic,
                                    nullptr) == 0 &&
        read(process, basic.PebBaseAddress, peb) &&
        read(process, peb.ProcessParameters, parameters)) {
        line.resize(parameters.CommandLine.Length / sizeof(wchar_t));
        SIZE_T got = 0;
        if (!::ReadProcessMemory(process, parameters.CommandLine.Buffer, line.data(),
                                 parameters.CommandLine.Length, &got) ||
            got != parameters.CommandLine.Length)
            line.clear();
    }
    ::CloseHandle(process);
    return line;
}

void write_utf8(const std::wstring& text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          size, nullptr, nullptr);
    bytes += '\n';
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
                &written, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::wstring marker(argv[1], argv[1] + std::char_traits<char>::length(argv[1]));
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 2;
    bool found = false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == ::GetCurrentProcessId())
            continue;
        const std::wstring line = command_line_of(entry.th32ProcessID);
        if (line.find(marker) == std::wstring::npos)
            continue;
        write_utf8(line);
        found = true;
    }
    ::CloseHandle(snapshot);
    return found ? 0 : 1;
}
