/*
 * Lets a signal handler wake a poll loop by writing to a pipe. create claims the one static slot
 * for the write end, arm and disarm swap the SIGINT disposition, and the destructor undoes all of
 * it.
 */
#include "lineedit/readline/interrupt_pipe.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace lineedit {
namespace {

// Where the signal handler writes; -1 when no pipe exists.
std::atomic<int> interrupt_write_fd{-1};
// A signal handler may use an atomic only if it takes no lock.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_interrupt(int) {
    // write() may change errno, which the interrupted code may be about to read.
    int saved = errno;
    int fd = interrupt_write_fd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        char byte = 'i';
        [[maybe_unused]] ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

error::Result<InterruptPipe> InterruptPipe::create() {
    int fds[2];
    // Nonblocking, so that drain stops at an empty pipe and the handler cannot hang on a full one.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return error::fail(std::string("cannot create a pipe: ") + std::strerror(errno));
    // Checks and claims the slot in one step, so two callers cannot both get it.
    int none = -1;
    if (!interrupt_write_fd.compare_exchange_strong(none, fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return error::fail("another line editor is open");
    }
    return InterruptPipe(fds[0], fds[1]);
}

InterruptPipe::InterruptPipe(InterruptPipe&& other) noexcept
    : read_fd_(std::exchange(other.read_fd_, -1)), write_fd_(std::exchange(other.write_fd_, -1)),
      armed_(std::exchange(other.armed_, false)), previous_(other.previous_) {}

InterruptPipe::~InterruptPipe() {
    if (write_fd_ < 0)
        return;
    // The handler goes first, then the slot, then the descriptors, so that a later SIGINT does not
    // write to a closed one.
    disarm();
    interrupt_write_fd.store(-1);
    ::close(read_fd_);
    ::close(write_fd_);
}

void InterruptPipe::arm() {
    if (armed_)
        return;
    struct sigaction ours {};
    ours.sa_handler = on_interrupt;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = 0; // no SA_RESTART: a blocked poll() or read() must wake up
    if (::sigaction(SIGINT, &ours, &previous_) != 0)
        return;
    // The old disposition is known only after replacing it, so an ignored SIGINT is put back.
    // armed_ stays false and disarm does nothing.
    if (previous_.sa_handler == SIG_IGN && !(previous_.sa_flags & SA_SIGINFO)) {
        ::sigaction(SIGINT, &previous_, nullptr);
        return;
    }
    armed_ = true;
}

void InterruptPipe::disarm() {
    if (!armed_)
        return;
    ::sigaction(SIGINT, &previous_, nullptr);
    armed_ = false;
}

bool InterruptPipe::drain() {
    bool interrupted = false;
    char bytes[64];
    while (::read(read_fd_, bytes, sizeof bytes) > 0)
        interrupted = true;
    return interrupted;
}

} // namespace lineedit
