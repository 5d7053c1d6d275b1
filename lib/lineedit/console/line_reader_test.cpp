/*
 * Runs LineReader on real anonymous pipes and temporary files and compares the outcomes as text.
 * shown makes a string of each outcome, and read_to_end collects them up to the first that is not
 * a line, then reads once more. Where input has to arrive during a read, a second thread writes
 * it, or the work that Waiting runs does. Each such thread is joined before its pipe goes out of
 * scope.
 */
#include "lineedit/console/line_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace lineedit {
namespace {

using Clock = Waiting::Clock;

// What a read gave, as text: the line, or the name of another outcome.
std::string shown(const ReadOutcome& outcome) {
    if (auto* line = std::get_if<Line>(&outcome))
        return line->text;
    if (std::holds_alternative<EndOfInput>(outcome))
        return "<end>";
    if (auto* failure = std::get_if<ReadFailure>(&outcome))
        return "<failure: " + failure->description + ">";
    return "<interrupted>";
}

// Outcomes other than lines are told by their leading '<', so the input must hold no line that
// begins with one: it would end the loop early.
std::vector<std::string> read_to_end(LineReader& reader, const Waiting* waiting = nullptr) {
    std::vector<std::string> outcomes;
    do
        outcomes.push_back(shown(reader.read_line(waiting)));
    while (outcomes.back().front() != '<');
    outcomes.push_back(shown(reader.read_line(waiting))); // stays ended
    return outcomes;
}

// Owns both ends of a pipe. A test closes the write end early to let the reader meet the end of
// input.
struct Pipe {
    HANDLE read = nullptr, write = nullptr;
    Pipe() { EXPECT_TRUE(::CreatePipe(&read, &write, nullptr, 0)); }
    ~Pipe() {
        close_write();
        ::CloseHandle(read);
    }
    // Waits while the pipe's buffer is full, so a write larger than the buffer needs a reader on
    // another thread.
    void put(std::string_view bytes) {
        DWORD written = 0;
        EXPECT_TRUE(::WriteFile(write, bytes.data(), DWORD(bytes.size()), &written, nullptr));
        EXPECT_EQ(written, bytes.size());
    }
    void close_write() {
        if (write)
            ::CloseHandle(write);
        // Null marks the end as closed, so that the destructor does not close the handle again.
        write = nullptr;
    }
};

// A file holding `bytes`, open for reading, gone once closed.
HANDLE file_with(std::string_view bytes) {
    wchar_t folder[MAX_PATH], path[MAX_PATH];
    EXPECT_NE(::GetTempPathW(MAX_PATH, folder), 0u);
    EXPECT_NE(::GetTempFileNameW(folder, L"trk", 0, path), 0u);
    // GetTempFileNameW has already made an empty file to reserve the name, so this call must
    // accept one that exists.
    HANDLE file = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // The write leaves the file position at the end; it is moved back to the start below, or the
    // reader would find nothing.
    EXPECT_TRUE(::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr));
    ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    return file;
}

TEST(WindowsLineReader, SplitsPipesAndFilesAtLineFeeds) {
    struct Case {
        std::string_view input;
        std::vector<std::string> outcomes;
    };
    // A carriage return goes only together with the line feed after it, so "last\r" keeps its own.
    // Bytes are not checked as UTF-8: a lone 0xFF comes through unchanged.
    const Case cases[] = {
        {"peer-id\r\nhelp\nquit", {"peer-id", "help", "quit", "<end>", "<end>"}},
        {"", {"<end>", "<end>"}},
        {"\n\r\n", {"", "", "<end>", "<end>"}},
        {"a\rb\r\r\n", {"a\rb\r", "<end>", "<end>"}}, // one carriage return, right before the feed
        {"last\r", {"last\r", "<end>", "<end>"}},
        {"gr\xc3\xbc\xc3\x9f\n\xff\n", {"gr\xc3\xbc\xc3\x9f", "\xff", "<end>", "<end>"}},
    };
    for (const Case& c : cases) {
        Pipe pipe;
        pipe.put(c.input);
        // The inputs are short enough for the pipe's buffer, so one thread can write them all
        // before it reads. With the write end closed, the reader drains the bytes and then gets
        // ERROR_BROKEN_PIPE, which it reports as the end.
        pipe.close_write();
        LineReader from_pipe(pipe.read);
        EXPECT_EQ(read_to_end(from_pipe), c.outcomes) << testing::PrintToString(c.input);

        HANDLE file = file_with(c.input);
        LineReader from_file(file);
        EXPECT_EQ(read_to_end(from_file), c.outcomes) << testing::PrintToString(c.input);
        ::CloseHandle(file);
    }
}

TEST(WindowsLineReader, JoinsLinesThatSpanManyReads) {
    const std::string longer(200'000, 'x');
    Pipe pipe;
    // Writing on the reading thread would hang: put could not finish until somebody emptied the
    // buffer.
    std::thread writer([&] {
        // A pipe's buffer is smaller than the line: the reader takes it in many pieces.
        pipe.put("first\n" + longer + "\r\nnext");
        pipe.close_write();
    });
    LineReader reader(pipe.read);
    EXPECT_THAT(read_to_end(reader),
                testing::ElementsAre("first", longer, "next", "<end>", "<end>"));
    writer.join();
}

// A pipe end that another program switched to no-wait mode: a read of an empty pipe fails
// with ERROR_NO_DATA rather than waiting.
TEST(WindowsLineReader, WaitsForANoWaitPipe) {
    Pipe pipe;
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    ASSERT_TRUE(::SetNamedPipeHandleState(pipe.read, &mode, nullptr, nullptr));
    // The pause before each line makes the reader meet an empty pipe. No Waiting is passed, so the
    // retry after ERROR_NO_DATA in fill is what carries it over the gap.
    std::thread writer([&] {
        for (std::string_view line : {"one\n", "two\n"}) {
            ::Sleep(100);
            pipe.put(line);
        }
        pipe.close_write();
    });
    LineReader reader(pipe.read);
    EXPECT_THAT(read_to_end(reader), testing::ElementsAre("one", "two", "<end>", "<end>"));
    writer.join();
}

TEST(WindowsLineReader, RefusesALineLongerThanItsLimit) {
    Pipe pipe;
    pipe.put("0123456789\nabcdefghijk\nlater\n");
    pipe.close_write();
    // With a limit of 10, the first line just fits and the second, of 11 bytes, fails. The read
    // after the failure gives the end, so "later" is not returned.
    LineReader reader(pipe.read, 10);
    EXPECT_THAT(
        read_to_end(reader),
        testing::ElementsAre("0123456789", "<failure: input line longer than 10 bytes>", "<end>"));
}

TEST(WindowsLineReader, TellsAReadErrorFromTheEnd) {
    Pipe pipe;
    // ReadFile fails on this end with an error other than ERROR_BROKEN_PIPE, the one that would
    // count as the end of input.
    LineReader reader(pipe.write); // an end that cannot be read
    const std::string outcome = shown(reader.read_line());
    EXPECT_THAT(outcome, testing::StartsWith("<failure: cannot read standard input: "));
    EXPECT_THAT(outcome, testing::HasSubstr("(os error "));
}

TEST(WindowsLineReader, RunsDueWorkWhileAPipeIsQuiet) {
    Pipe pipe;
    int runs = 0;
    // The work is due 50 ms after this start, however long the rest takes to be made.
    const auto start = Clock::now();
    std::optional<Clock::time_point> deadline = start + std::chrono::milliseconds(50);
    // The work itself writes the line, so the read can finish only if the work runs while the pipe
    // is still empty.
    Waiting waiting{.due = [&] { return deadline; },
                    .run =
                        [&] {
                            ++runs;
                            // With no deadline the work is not due again, which keeps the count at
                            // 1.
                            deadline.reset();
                            pipe.put("after the work\n");
                        }};
    LineReader reader(pipe.read);
    EXPECT_EQ(shown(reader.read_line(&waiting)), "after the work");
    EXPECT_EQ(runs, 1);
    // Only a lower bound is checked, since a busy machine may run the work late but it must not
    // run early.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
}

TEST(WindowsLineReader, ReadsWhatArrivesBeforeTheWorkIsDue) {
    Pipe pipe;
    int runs = 0;
    // The time is worked out anew at each call and so stays an hour away. The line has to be
    // noticed by looking at the pipe between short sleeps, not by sleeping until the work is due.
    Waiting waiting{.due = [] { return Clock::now() + std::chrono::hours(1); },
                    .run = [&] { ++runs; }};
    std::thread writer([&] {
        ::Sleep(50);
        pipe.put("soon\n");
    });
    LineReader reader(pipe.read);
    EXPECT_EQ(shown(reader.read_line(&waiting)), "soon");
    EXPECT_EQ(runs, 0);
    writer.join();
}

} // namespace
} // namespace lineedit
