#include "lineedit/console/line_reader.h"

#include "console/console.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace lineedit {
namespace {

// An anonymous pipe cannot be waited for: while work is due, it is looked at this often.
constexpr DWORD pipe_poll_ms = 15;

} // namespace

LineReader::LineReader(void* input, std::size_t max_line)
    : input_(input), pipe_(::GetFileType(input) == FILE_TYPE_PIPE), max_line_(max_line),
      buffer_(std::make_unique<char[]>(buffer_size)) {}

ReadOutcome LineReader::read_line(const Waiting* waiting) {
    if (ended_)
        return EndOfInput{};
    std::string line;
    for (;;) {
        bool complete = take_line(line);
        if (line.size() > max_line_) {
            ended_ = true;
            return ReadFailure{"input line longer than " + std::to_string(max_line_) + " bytes"};
        }
        if (complete)
            return Line{std::move(line)};
        if (auto stop = fill(waiting))
            return *stop;
        if (ended_)
            return line.empty() ? ReadOutcome(EndOfInput{}) : Line{std::move(line)};
    }
}

// Moves buffered text into `line`; true when that completed the line.
bool LineReader::take_line(std::string& line) {
    const char* start = buffer_.get() + begin_;
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    if (!feed) {
        line.append(start, end_ - begin_);
        begin_ = end_ = 0;
        return false;
    }
    line.append(start, feed);
    begin_ += feed - start + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Reads more bytes into the empty buffer, or notes the end of input. Gives an outcome only on
// a read error.
std::optional<ReadOutcome> LineReader::fill(const Waiting* waiting) {
    if (pipe_ && waiting)
        await_pipe(*waiting);
    DWORD got = 0;
    if (!::ReadFile(input_, buffer_.get(), DWORD{buffer_size}, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        ended_ = true;
        if (error == ERROR_BROKEN_PIPE) // every writer has closed its end
            return std::nullopt;
        return ReadFailure{"cannot read standard input: " + console::system_error_text(int(error))};
    }
    if (got == 0)
        ended_ = true;
    end_ = got;
    return std::nullopt;
}

// Returns once the pipe has bytes, is closed or fails, running the work whenever it is due;
// with no work pending, ReadFile does the waiting.
void LineReader::await_pipe(const Waiting& waiting) const {
    for (int timeout = waiting.poll_timeout(); timeout >= 0; timeout = waiting.poll_timeout()) {
        DWORD available = 0;
        if (!::PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) || available > 0)
            return;
        if (timeout == 0)
            waiting.run_if_due();
        else
            ::Sleep(std::min<DWORD>(DWORD(timeout), pipe_poll_ms));
    }
}

} // namespace lineedit
