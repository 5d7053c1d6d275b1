/*
 * Reads lines from a descriptor while also watching for interrupts and running work that falls
 * due. read_line alternates take_line with fill, which is called only when the buffer is empty.
 * fill either stores bytes, sets ended_, or returns an outcome that stops the line.
 */
#include "lineedit/readline/line_reader.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace lineedit {
namespace {

ReadFailure read_failure(int error) {
    return ReadFailure{std::string("cannot read standard input: ") + std::strerror(error)};
}

} // namespace

LineReader::LineReader(int fd, std::size_t max_line)
    : fd_(fd), max_line_(max_line), buffer_(std::make_unique<char[]>(buffer_size)) {}

ReadOutcome LineReader::read_line(int interrupt_fd, const Waiting* waiting) {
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
        if (auto stop = fill(interrupt_fd, waiting))
            return *stop;
        // At the end of input, text without a line feed is still given as a line; the next call
        // gives EndOfInput.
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
    // With "ab\r\ncd" in the buffer, the feed is at 3, begin_ becomes 4 and "cd" waits for the
    // next call.
    begin_ += feed - start + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Reads more bytes into the empty buffer, or notes the end of input. Gives an outcome only
// when the read must stop: an interrupt or a read error.
std::optional<ReadOutcome> LineReader::fill(int interrupt_fd, const Waiting* waiting) {
    for (;;) {
        // A negative timeout makes poll wait without limit.
        int timeout = waiting ? waiting->poll_timeout() : -1;
        if (interrupt_fd >= 0 || timeout >= 0) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {interrupt_fd, POLLIN, 0}};
            // Without an interrupt descriptor only the first entry is polled, and the second keeps
            // its zero revents for the test below.
            int ready = ::poll(fds, interrupt_fd >= 0 ? 2 : 1, timeout);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                ended_ = true;
                return read_failure(errno);
            }
            // Only a timeout of 0 or more can expire, and that comes from `waiting`, so it is not
            // null here.
            if (ready == 0) {
                waiting->run_if_due();
                continue;
            }
            // Tested before the input, so an interrupt wins when both are ready.
            if (fds[1].revents & POLLIN)
                return Interrupted{};
            // Any event leads to the read, not just POLLIN: a hangup or an error then shows up as
            // its result.
            if (!fds[0].revents)
                continue;
        }
        ssize_t got = ::read(fd_, buffer_.get(), buffer_size);
        if (got > 0) {
            end_ = static_cast<std::size_t>(got);
            return std::nullopt;
        }
        if (got == 0) {
            ended_ = true;
            return std::nullopt;
        }
        if (errno == EINTR)
            continue;
        // A nonblocking descriptor with nothing to read ends up here; waiting in poll avoids
        // spinning.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd fd{fd_, POLLIN, 0};
            ::poll(&fd, 1, -1);
            continue;
        }
        ended_ = true;
        return read_failure(errno);
    }
}

} // namespace lineedit
