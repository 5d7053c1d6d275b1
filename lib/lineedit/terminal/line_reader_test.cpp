/*
 * Checks LineReader on real descriptors: temporary files for how lines are cut, pipes where timing
 * matters, and a directory for a read that fails. Outcomes become strings such as "line:a" or
 * "eof", so that a run of calls compares as one vector. In the pipe tests a second thread writes
 * after a delay while the main thread waits in read_line(), and it is joined before the
 * descriptors are closed.
 */
#include "lineedit/terminal/line_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using lineedit::EndOfInput;
using lineedit::Interrupted;
using lineedit::Line;
using lineedit::LineReader;
using lineedit::ReadFailure;
using lineedit::ReadOutcome;

// A file holding `text`, open for reading from its start.
class InputFile {
public:
    explicit InputFile(std::string_view text) : file_(std::tmpfile()) {
        std::fwrite(text.data(), 1, text.size(), file_);
        // The reader goes round stdio and uses the descriptor itself, so the text must have left
        // the buffer and the file offset be back at 0.
        std::fflush(file_);
        std::rewind(file_);
    }
    ~InputFile() { std::fclose(file_); }
    int fd() const { return fileno(file_); }

private:
    std::FILE* file_;
};

std::string describe(const ReadOutcome& outcome) {
    if (auto* line = std::get_if<Line>(&outcome))
        return "line:" + line->text;
    if (std::holds_alternative<Interrupted>(outcome))
        return "interrupted";
    if (std::holds_alternative<EndOfInput>(outcome))
        return "eof";
    return "failure:" + std::get<ReadFailure>(outcome).description;
}

std::vector<std::string> read_all(LineReader& reader) {
    std::vector<std::string> outcomes;
    // The bound ends the test even if a reader keeps giving lines. The first outcome that is not a
    // line is recorded too, then stops the loop.
    for (int i = 0; i < 100; ++i) {
        outcomes.push_back(describe(reader.read_line()));
        if (!outcomes.back().starts_with("line:"))
            break;
    }
    return outcomes;
}

struct LinesCase {
    std::string input;
    std::vector<std::string> outcomes;
};

// GoogleTest finds this through the argument's type; the brackets make empty and blank inputs
// visible in a failure.
void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << '[' << c.input << ']';
}

class ReadsLines : public testing::TestWithParam<LinesCase> {};

TEST_P(ReadsLines, UpToTheEnd) {
    InputFile file(GetParam().input);
    LineReader reader(file.fd());
    EXPECT_EQ(read_all(reader), GetParam().outcomes);
}

// One '\r' directly before '\n' belongs to the line end, so "a\r\r\n" keeps its first '\r', and
// "last\r" with no '\n' keeps its own. The strings with a NUL need explicit lengths, 3 + 1 + 4 + 1
// = 9 for the input, as a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Input, ReadsLines,
    testing::Values(LinesCase{"", {"eof"}}, LinesCase{"peer-id\n", {"line:peer-id", "eof"}},
                    LinesCase{"a\r\nb\n\n", {"line:a", "line:b", "line:", "eof"}},
                    LinesCase{"last", {"line:last", "eof"}},
                    LinesCase{"a\nlast\r", {"line:a", "line:last\r", "eof"}},
                    LinesCase{"a\r\r\n", {"line:a\r", "eof"}},
                    LinesCase{"\r\n \n", {"line:", "line: ", "eof"}},
                    LinesCase{std::string("nul\0byte\n", 9),
                              {std::string("line:nul\0byte", 13), "eof"}}));

TEST(LineReader, JoinsLinesThatCrossTheBuffer) {
    // Line ends that fall on every position around the 64 KiB buffer's edge.
    std::string input;
    std::vector<std::string> expected;
    // At length 65535 the '\r' is byte 65536 of its line and the '\n' the one after. Ten lengths
    // in a row give ten different letters, so text taken from a neighbouring line shows up.
    for (std::size_t length = 65530; length < 65540; ++length) {
        std::string line(length, static_cast<char>('a' + length % 26));
        input += line + "\r\n";
        expected.push_back("line:" + line);
    }
    expected.push_back("eof");
    InputFile file(input);
    LineReader reader(file.fd());
    EXPECT_EQ(read_all(reader), expected);
}

TEST(LineReader, RefusesALineLongerThanTheLimit) {
    // The limit counts the text without its line end: "1234" just fits in 4 and "12345" does not.
    // The failure also ends the input, so "after" is not returned.
    InputFile file("1234\n12345\nafter\n");
    LineReader reader(file.fd(), 4);
    EXPECT_EQ(read_all(reader),
              (std::vector<std::string>{"line:1234", "failure:input line longer than 4 bytes"}));
    EXPECT_EQ(describe(reader.read_line()), "eof");
}

TEST(LineReader, ReportsAReadError) {
    // A directory can be opened for reading, but read() on it fails with EISDIR.
    int directory = ::open("/", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    LineReader reader(directory);
    EXPECT_EQ(describe(reader.read_line()), "failure:cannot read standard input: Is a directory");
    EXPECT_EQ(describe(reader.read_line()), "eof");
    ::close(directory);
}

TEST(LineReader, InterruptDropsThePartialLine) {
    int input[2], interrupt[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(interrupt), 0);
    // With no line end, these bytes leave the reader waiting until the interrupt comes.
    ASSERT_EQ(::write(input[1], "half", 4), 4);
    std::thread interrupter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        [[maybe_unused]] auto written = ::write(interrupt[1], "i", 1);
    });
    LineReader reader(input[0]);
    EXPECT_EQ(describe(reader.read_line(interrupt[0])), "interrupted");
    interrupter.join();

    char byte;
    // The reader leaves this byte in the pipe; unread, it would interrupt the next call at once.
    ASSERT_EQ(::read(interrupt[0], &byte, 1), 1);
    ASSERT_EQ(::write(input[1], "next\n", 5), 5);
    ::close(input[1]);
    // Had the partial line survived, this would be "line:halfnext".
    EXPECT_EQ(describe(reader.read_line(interrupt[0])), "line:next");
    EXPECT_EQ(describe(reader.read_line(interrupt[0])), "eof");
    for (int fd : {input[0], interrupt[0], interrupt[1]})
        ::close(fd);
}

// Work due while the reader waits runs at its time, once per due time, and leaves the line
// being read whole.
TEST(LineReader, WaitingWorkRunsWhileInputIsAwaited) {
    using Clock = lineedit::Waiting::Clock;
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::write(input[1], "ha", 2), 2);
    auto start = Clock::now(); // before the time it is due, so that the lower bound holds
    std::optional<Clock::time_point> due = start + std::chrono::milliseconds(30);
    std::vector<Clock::time_point> ran;
    lineedit::Waiting waiting{.due = [&] { return due; },
                              .run =
                                  [&] {
                                      ran.push_back(Clock::now());
                                      // A time left in the past would stay due; clearing it is
                                      // what makes the work run once.
                                      due.reset();
                                  }};
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        [[maybe_unused]] auto written = ::write(input[1], "lf\n", 3);
    });
    LineReader reader(input[0]);
    EXPECT_EQ(describe(reader.read_line(-1, &waiting)), "line:half");
    writer.join();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_GE(ran[0] - start, std::chrono::milliseconds(30));
    // The rest of the line comes at 150 ms or later, so a run before 140 ms happened during the
    // wait and not after the input.
    EXPECT_LT(ran[0] - start, std::chrono::milliseconds(140));
    for (int fd : input)
        ::close(fd);
}

} // namespace
