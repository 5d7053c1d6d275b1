/*
 * Runs the console functions on the process's real standard handles, which a guard object swaps
 * and puts back around each redirected stretch. Pipes take the place of redirected output, with a
 * thread draining them while the test writes. The handles belong to the whole process, so these
 * tests cannot run side by side in one process. The remaining tests compare error texts and
 * arguments with what the system itself reports.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <thread>

namespace console {
namespace {

// Points a standard handle elsewhere for the length of a test.
class StandardHandle {
public:
    // The initialisers fetch the old handle before the body replaces it. The replacement is not
    // owned, so closing it stays with the test.
    StandardHandle(DWORD which, HANDLE replacement) : which_(which), saved_(::GetStdHandle(which)) {
        ::SetStdHandle(which_, replacement);
    }
    // Puts the old handle back without closing whatever stands in the slot by then, even a handle
    // that the tested code opened.
    ~StandardHandle() { ::SetStdHandle(which_, saved_); }

private:
    DWORD which_;
    HANDLE saved_;
};

struct Pipe {
    HANDLE read = nullptr, write = nullptr;
    // Size 0 leaves the buffer size to the system. If the call fails, both ends stay null and the
    // destructor skips them.
    Pipe() { EXPECT_TRUE(::CreatePipe(&read, &write, nullptr, 0)); }
    ~Pipe() {
        if (read)
            ::CloseHandle(read);
        if (write)
            ::CloseHandle(write);
    }
    // The reader sees the end of the data only once the write end is closed. The null keeps the
    // destructor from closing it again.
    void close_write() {
        ::CloseHandle(write);
        write = nullptr;
    }
    // Blocks until the write end is closed and the pipe is empty; ReadFile then fails, which is
    // the normal way out of the loop.
    std::string read_all() {
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        return bytes;
    }
};

TEST(WindowsConsole, WritesBytesToAPipeUnchanged) {
    for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        Pipe pipe;
        std::string big(300 * 1024, 'x'); // more than a pipe holds: the writes must go on
        big += '\n';
        std::string received;
        std::thread reader;
        {
            StandardHandle redirected(which, pipe.write);
            // The reader has to run before the big write, which would otherwise wait forever on a
            // full pipe.
            reader = std::thread([&] { received = pipe.read_all(); });
            auto write = which == STD_OUTPUT_HANDLE ? write_stdout : write_stderr;
            write("one\ntwo\r\n");
            write("gr\xc3"); // a character cut between two writes
            write("\xbc\xc3\x9f\n");
            write("\xff\n"); // not UTF-8 at all
            write(big);
            // Must come before the join, or `read_all` would never return.
            pipe.close_write();
        }
        reader.join();
        EXPECT_EQ(received, "one\ntwo\r\ngr\xc3\xbc\xc3\x9f\n\xff\n" + big);
    }
}

// A pipe end that another program switched to no-wait mode (the mode belongs to the pipe end
// that the handles share): a write to a full pipe takes nothing and says so with success.
TEST(WindowsConsole, WaitsWhileANoWaitPipeIsFull) {
    for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        Pipe pipe;
        DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
        ASSERT_TRUE(::SetNamedPipeHandleState(pipe.write, &mode, nullptr, nullptr));
        std::string big(300 * 1024, 'x');
        std::string received;
        std::thread reader;
        {
            StandardHandle redirected(which, pipe.write);
            reader = std::thread([&] {
                ::Sleep(300); // long after the pipe has filled
                received = pipe.read_all();
            });
            (which == STD_OUTPUT_HANDLE ? write_stdout : write_stderr)(big);
            pipe.close_write();
        }
        reader.join();
        // All 307200 bytes must arrive, so the writer may neither give up nor skip ahead when a
        // write takes nothing.
        EXPECT_EQ(received.size(), big.size());
    }
}

TEST(WindowsConsole, OpensTheNullDeviceForAMissingStandardHandle) {
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE opened = nullptr;
        {
            // GetStdHandle now returns null, which `ensure_standard_streams` treats as unusable
            // and replaces.
            StandardHandle missing(which, nullptr);
            ensure_standard_streams();
            // Fetched inside the block, since the guard's destructor takes this handle out of the
            // slot; the test closes it afterwards.
            opened = ::GetStdHandle(which);
            ASSERT_NE(opened, nullptr);
            ASSERT_NE(opened, INVALID_HANDLE_VALUE);
            EXPECT_EQ(::GetFileType(opened), DWORD{FILE_TYPE_CHAR});
            if (which == STD_INPUT_HANDLE) {
                char byte = 0;
                // Starts at 1 so that the 0 checked below must come from ReadFile: the null device
                // reads as an immediate end of file.
                DWORD got = 1;
                EXPECT_TRUE(::ReadFile(opened, &byte, 1, &got, nullptr));
                EXPECT_EQ(got, 0u);
            } else {
                write_stdout("to nowhere\n");
                write_stderr("to nowhere\n");
            }
        }
        ::CloseHandle(opened);
    }
}

TEST(WindowsConsole, KeepsStandardHandlesThatWork) {
    Pipe pipe;
    // Declared after the pipe and so destroyed first: the standard handle is restored before the
    // pipe's ends close.
    StandardHandle redirected(STD_OUTPUT_HANDLE, pipe.write);
    ensure_standard_streams();
    EXPECT_EQ(::GetStdHandle(STD_OUTPUT_HANDLE), pipe.write);
}

TEST(WindowsConsole, SaysWhatASystemErrorNumberMeans) {
    ::LoadLibraryW(L"winhttp.dll"); // as the program has it loaded
    struct Case {
        int number;
        // False does not demand the fallback text, it only allows it.
        bool known; // Wine's WinHTTP has no texts of its own; Windows' has
    };
    const Case cases[] = {{ERROR_FILE_NOT_FOUND, true},
                          {ERROR_ACCESS_DENIED, true},
                          {12029 /* cannot connect */, false}};
    for (const Case& c : cases) {
        const std::string text = system_error_text(c.number);
        const std::string end = " (os error " + std::to_string(c.number) + ")";
        // Without this the index size - end.size() - 1 below could wrap around.
        ASSERT_GT(text.size(), end.size()) << text;
        EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
        // System messages usually end in a line break, which has to be trimmed before the number
        // is appended.
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text[text.size() - end.size() - 1], ' ') << text;
        EXPECT_EQ(system_message(c.number) + end, text);
        if (c.known) {
            EXPECT_EQ(text.find("Unknown error"), std::string::npos) << text;
        }
    }
    // 0x7654321 is 124076833 in decimal. It has no system text, so the fallback names the number
    // and the suffix repeats it.
    EXPECT_EQ(system_error_text(0x7654321), "Unknown error 124076833 (os error 124076833)");
}

TEST(WindowsConsole, TakesTheArgumentsFromTheCommandLine) {
    int count = 0;
    wchar_t** split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    ASSERT_NE(split, nullptr);
    // The Windows version ignores both parameters and reads the process's command line, so 0 and
    // null will do.
    const std::vector<std::string> texts = arguments(0, nullptr);
    ASSERT_EQ(texts.size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        // The test's own arguments are ASCII.
        std::wstring_view wide(split[i]);
        EXPECT_EQ(texts[i], std::string(wide.begin(), wide.end()));
    }
    ::LocalFree(split);
    // Ties the test to its executable's name, which must contain console_tests.
    EXPECT_NE(texts[0].find("console_tests"), std::string::npos) << texts[0];
}

} // namespace
} // namespace console
