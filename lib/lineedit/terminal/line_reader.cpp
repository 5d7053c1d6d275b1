/*
 * Feeds LineSplitter from a file descriptor: the splitter does the cutting, the source here the
 * waiting and reading. Each read_line() builds a source around its own interrupt and work, while
 * the splitter lives as long as the reader and carries its state from call to call. One loop in
 * fill() polls, runs due work, and ends with a byte count, an interrupt or a failure.
 */
#include "lineedit/terminal/line_reader.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace lineedit {
namespace {

ReadFailure read_failure(int error) {
    return ReadFailure{std::string("cannot read standard input: ") + std::strerror(error)};
}

// One read of more input: waits for the descriptor while watching the interrupt and running
// the due work.
struct DescriptorSource final : LineSplitter::Source {
    int fd;
    int interrupt_fd;
    const Waiting* waiting;

    DescriptorSource(int fd, int interrupt_fd, const Waiting* waiting)
        : fd(fd), interrupt_fd(interrupt_fd), waiting(waiting) {}

    LineSplitter::Filled fill(std::span<char> space) override {
        for (;;) {
            int timeout = waiting ? waiting->poll_timeout() : -1;
            if (interrupt_fd >= 0 || timeout >= 0) {
                pollfd fds[2] = {{fd, POLLIN, 0}, {interrupt_fd, POLLIN, 0}};
                int ready = ::poll(fds, interrupt_fd >= 0 ? 2 : 1, timeout);
                if (ready < 0) {
                    if (errno == EINTR)
                        continue;
                    return read_failure(errno);
                }
                // Zero needs a timeout that is not negative, so `waiting` is not null here.
                if (ready == 0) {
                    waiting->run_if_due();
                    continue;
                }
                // Looked at before the input, so that bytes ready at the same moment stay unread.
                if (fds[1].revents & POLLIN)
                    return Interrupted{};
                // A hang-up or an error also sets revents and goes on to read(), which tells the
                // end from a failure.
                if (!fds[0].revents)
                    continue;
            }
            ssize_t got = ::read(fd, space.data(), space.size());
            if (got >= 0)
                return static_cast<std::size_t>(got);
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd, POLLIN, 0};
                ::poll(&ready, 1, -1);
                continue;
            }
            return read_failure(errno);
        }
    }
};

} // namespace

LineReader::LineReader(int fd, std::size_t max_line) : fd_(fd), lines_(max_line) {}

ReadOutcome LineReader::read_line(int interrupt_fd, const Waiting* waiting) {
    DescriptorSource source(fd_, interrupt_fd, waiting);
    return lines_.read_line(source);
}

} // namespace lineedit
