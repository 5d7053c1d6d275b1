/*
 * Lets signals wake a poll() loop: a handler writes the signal's number to a pipe, and drain()
 * turns the bytes into flags. create() claims the process-wide write end, an arm function installs
 * handlers and remembers the earlier dispositions, and disarm() puts those back, last one first.
 * During editing, other handlers set the terminal's modes back before a fatal signal takes its
 * default action.
 */
#include "lineedit/terminal/signal_pipe.h"

#include "console/console.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace lineedit {
namespace {

// Where the handlers write; -1 when no pipe exists.
constinit std::atomic<int> signal_write_fd{-1};
// The terminal whose modes a fatal signal sets back, -1 for none; `fatal_modes` is written
// only while it is -1.
constinit std::atomic<int> fatal_terminal_fd{-1};
constinit termios fatal_modes{};
// A handler may interrupt a thread that holds a lock, so atomics it shares must work without one.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_noted_signal(int number) {
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    const int fd = signal_write_fd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = char(number);
        [[maybe_unused]] ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// Installed with SA_RESETHAND: the signal, raised again, takes its default action once the
// handler returns.
extern "C" void on_fatal_signal(int number) {
    // Pairs with the release store in arm_editing(): a handler that sees the descriptor also sees
    // the modes written before it.
    const int fd = fatal_terminal_fd.load(std::memory_order_acquire);
    if (fd >= 0)
        ::tcsetattr(fd, TCSANOW, &fatal_modes);
    ::raise(number);
}

struct Noted {
    int number;
    bool CaughtSignals::*flag;
};
constexpr Noted noted_while_editing[] = {{SIGINT, &CaughtSignals::interrupt},
                                         {SIGWINCH, &CaughtSignals::resize},
                                         {SIGTSTP, &CaughtSignals::stop},
                                         {SIGCONT, &CaughtSignals::resume}};
constexpr int fatal_while_editing[] = {SIGTERM, SIGHUP, SIGQUIT};

} // namespace

error::Result<SignalPipe> SignalPipe::create() {
    int fds[2];
    // O_NONBLOCK keeps a handler from blocking on a full pipe, and lets drain() stop at an empty
    // one.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return error::fail("cannot create a pipe: " + console::system_error_text(errno));
    int none = -1;
    // Succeeds only while the value is -1, so checking for another pipe and claiming the place are
    // one step.
    if (!signal_write_fd.compare_exchange_strong(none, fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return error::fail("another line editor is open");
    }
    return SignalPipe(fds[0], fds[1]);
}

// The source is left with -1 and a count of 0, so its destructor neither disarms the handlers nor
// closes the descriptors that moved here.
SignalPipe::SignalPipe(SignalPipe&& other) noexcept
    : read_fd_(std::exchange(other.read_fd_, -1)), write_fd_(std::exchange(other.write_fd_, -1)),
      armed_count_(std::exchange(other.armed_count_, 0)), stop_ignored_(other.stop_ignored_) {
    for (int i = 0; i < armed_count_; ++i)
        armed_[i] = other.armed_[i];
}

SignalPipe::~SignalPipe() {
    if (write_fd_ < 0)
        return;
    // Handlers go first and the descriptors last; otherwise a signal could write to a closed
    // number, or to a file that has since reused it.
    disarm();
    signal_write_fd.store(-1);
    ::close(read_fd_);
    ::close(write_fd_);
}

void SignalPipe::arm(int number, void (*handler)(int), int flags) {
    struct sigaction ours {};
    ours.sa_handler = handler;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = flags; // no SA_RESTART: a blocked poll() must wake up
    Armed& slot = armed_[armed_count_];
    if (::sigaction(number, &ours, &slot.previous) != 0)
        return;
    // sa_handler may share its storage with sa_sigaction, so it means something only without
    // SA_SIGINFO.
    const bool ignored =
        slot.previous.sa_handler == SIG_IGN && !(slot.previous.sa_flags & SA_SIGINFO);
    if (number == SIGTSTP)
        stop_ignored_ = ignored;
    // SIGHUP under nohup comes here, for example. The slot is not counted, so the next signal
    // reuses it and disarm() has nothing to undo.
    if (ignored) {
        ::sigaction(number, &slot.previous, nullptr);
        return;
    }
    slot.number = number;
    ++armed_count_;
}

void SignalPipe::arm_editing(int fd, const termios& modes) {
    // Empties armed_, so that the 4 noted and 3 fatal signals fit its 7 slots, and sets the fatal
    // descriptor to -1 before the modes are overwritten.
    disarm();
    fatal_modes = modes;
    fatal_terminal_fd.store(fd, std::memory_order_release);
    for (const Noted& noted : noted_while_editing)
        arm(noted.number, on_noted_signal, 0);
    for (int number : fatal_while_editing)
        arm(number, on_fatal_signal, SA_RESETHAND);
}

void SignalPipe::arm_interrupt() {
    disarm();
    arm(SIGINT, on_noted_signal, 0);
}

void SignalPipe::disarm() {
    while (armed_count_ > 0) {
        const Armed& slot = armed_[--armed_count_];
        ::sigaction(slot.number, &slot.previous, nullptr);
    }
    // Cleared last, so that a fatal signal during the loop still finds the terminal to set back.
    fatal_terminal_fd.store(-1, std::memory_order_release);
}

CaughtSignals SignalPipe::drain() {
    CaughtSignals caught;
    char bytes[64];
    // Repeated signals merge: two SIGWINCH bytes and one SIGINT give `resize` and `interrupt`,
    // each set once.
    for (ssize_t got; (got = ::read(read_fd_, bytes, sizeof bytes)) > 0;) {
        for (ssize_t i = 0; i < got; ++i)
            for (const Noted& noted : noted_while_editing)
                if (noted.number == int(bytes[i]))
                    caught.*noted.flag = true;
    }
    return caught;
}

void SignalPipe::take_hang_up() const {
    for (int i = 0; i < armed_count_; ++i) {
        const Armed& slot = armed_[i];
        // Our own handler is installed at this point, so the raised signal sets the terminal's
        // modes back before the process ends.
        if (slot.number == SIGHUP && slot.previous.sa_handler == SIG_DFL &&
            !(slot.previous.sa_flags & SA_SIGINFO))
            ::raise(SIGHUP);
    }
}

void SignalPipe::stop_process() const {
    if (stop_ignored_)
        return;
    // The noting handler would merely write a byte, so the default action is put in place for the
    // stop and the handler restored after it.
    struct sigaction stop {
    }, previous{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &previous);
    ::kill(0, SIGTSTP);
    ::sigaction(SIGTSTP, &previous, nullptr);
}

} // namespace lineedit
