/*
 * Starts a program on a new pseudo-terminal and drives it from the master side. What the program
 * writes gathers in one growing buffer, and expect() moves a mark through it so that each match
 * starts after the last. The master is non-blocking and output is read only inside expect(),
 * settle() and wait(), so a program that writes much advances only while one of them runs. Once
 * the exit status is stored the process has been reaped, and its pid must not be signalled again.
 */
#include "support/pty.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace pty_harness {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow from the texts, which must outlive the result. The closing null ends the
// list for execve.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (const std::string& text : texts)
        result.push_back(const_cast<char*>(text.c_str()));
    result.push_back(nullptr);
    return result;
}

// Never negative, because poll takes a negative timeout as no limit.
std::chrono::milliseconds left_until(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

} // namespace

std::vector<std::string> environment(std::vector<std::string> extra) {
    std::vector<std::string> env;
    // A name that is not set here is left out rather than passed on empty.
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            env.push_back(std::string(name) + '=' + value);
    for (std::string& entry : extra)
        env.push_back(std::move(entry));
    return env;
}

std::string printable(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string result;
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for control
        // characters and pass through unchanged. A bell, byte 0x07, becomes \x07 from its two hex
        // digits. A line feed is shown and also kept as a real line break.
        auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            result += "\\n\n";
        else if (c == '\r')
            result += "\\r";
        else if (c == '\t')
            result += "\\t";
        else if (c == '\x1b')
            result += "\\e";
        else if (byte < 0x20 || byte == 0x7f) {
            result += "\\x";
            result += hex[byte >> 4];
            result += hex[byte & 15];
        } else
            result += c;
    }
    return result;
}

error::Result<Terminal> Terminal::spawn(const Spawn& spawn) {
    if (spawn.argv.empty())
        return error::fail("no program to run");
    // Everything the child needs is prepared before fork: after it, only exec.
    std::vector<char*> argv = pointers(spawn.argv);
    std::vector<char*> env = pointers(spawn.env);
    winsize size{};
    size.ws_row = spawn.rows;
    size.ws_col = spawn.columns;

    // The modes of a new terminal, set explicitly so that they are known before the
    // program can change them.
    int probe_master = -1, probe_slave = -1;
    if (::openpty(&probe_master, &probe_slave, nullptr, nullptr, nullptr) != 0)
        return error::fail(std::string("openpty failed: ") + std::strerror(errno));
    termios modes{};
    int probed = ::tcgetattr(probe_slave, &modes);
    ::close(probe_master);
    ::close(probe_slave);
    if (probed != 0)
        return error::fail(std::string("tcgetattr failed: ") + std::strerror(errno));

    int master = -1;
    pid_t pid = ::forkpty(&master, nullptr, &modes, &size);
    if (pid < 0)
        return error::fail(std::string("forkpty failed: ") + std::strerror(errno));
    if (pid == 0) {
        // Blocked and ignored signals survive exec, so without this reset the program would
        // inherit those of the test process.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int number = 1; number < NSIG; ++number)
            std::signal(number, SIG_DFL);
        // Must follow the reset above, which would otherwise undo it.
        for (int number : spawn.ignored_signals)
            std::signal(number, SIG_IGN);
        ::execve(argv[0], argv.data(), env.data());
        // Reached only when execve failed. Standard error is the terminal here, so the message
        // shows up in the parent's output(). _exit skips the exit handlers and buffers copied from
        // the parent.
        const char message[] = "pty_harness: cannot run the program\n";
        [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
        ::_exit(127);
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // Only the parent gets here. type() and read_some() rely on the master being non-blocking:
    // EAGAIN tells them to wait or stop.
    return Terminal(pid, master, modes);
}

// The source is left with -1 for both pid and master, so its destructor neither kills nor closes
// anything.
Terminal::Terminal(Terminal&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), master_(std::exchange(other.master_, -1)),
      initial_modes_(other.initial_modes_), program_side_closed_(other.program_side_closed_),
      status_(other.status_), output_(std::move(other.output_)), matched_(other.matched_) {}

Terminal::~Terminal() {
    // With a stored status the pid is already reaped and could belong to another process.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0)
        ::close(master_);
}

bool Terminal::type(std::string_view keys) {
    while (!keys.empty() && master_ >= 0) {
        ssize_t written = ::write(master_, keys.data(), keys.size());
        if (written > 0) {
            keys.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        // The terminal's input queue is full; wait up to a second for room, then try again.
        if (written < 0 && errno == EAGAIN) {
            pollfd fd{master_, POLLOUT, 0};
            ::poll(&fd, 1, 1000);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        return false;
    }
    // True only if everything was written; after hang_up() that holds just for empty keys.
    return keys.empty();
}

bool Terminal::read_some(std::chrono::milliseconds timeout) {
    if (master_ < 0 || program_side_closed_)
        return false;
    pollfd fd{master_, POLLIN, 0};
    int ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
    // True means that the terminal is still open, not that something was read.
    if (ready <= 0)
        return true;
    char buffer[4096];
    // Drains everything available, until EAGAIN.
    for (;;) {
        ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) {
            output_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EAGAIN)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        // EIO: every descriptor of the program's side is closed. The master stays open for
        // modes().
        program_side_closed_ = true;
        return false;
    }
}

bool Terminal::expect(std::string_view text, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // Looks in the buffer before reading. With "a$ b$ " collected, expecting "$ " twice moves
        // the mark to 3 and then to 6.
        std::size_t found = output_.find(text, matched_);
        if (found != std::string::npos) {
            matched_ = found + text.size();
            return true;
        }
        // Checked after the search, so output from the last read still counts.
        if (master_ < 0 || program_side_closed_ || Clock::now() >= deadline)
            return false;
        read_some(left_until(deadline));
    }
}

void Terminal::settle(std::chrono::milliseconds duration) {
    auto deadline = Clock::now() + duration;
    while (Clock::now() < deadline && read_some(left_until(deadline))) {
    }
}

std::optional<int> Terminal::wait(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (!status_) {
        int status = 0;
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = status;
            break;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        auto pause = std::min(left_until(deadline), std::chrono::milliseconds(10));
        // Reading keeps the program from blocking on a full terminal and so never ending. Once the
        // terminal is closed read_some() returns at once, and the poll sleeps in its place.
        if (!read_some(pause))
            ::poll(nullptr, 0, static_cast<int>(pause.count()));
    }
    // Collects what the program wrote just before it ended.
    read_some(std::chrono::milliseconds(0));
    return status_;
}

bool Terminal::resize(unsigned short rows, unsigned short columns) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    return master_ >= 0 && ::ioctl(master_, TIOCSWINSZ, &size) == 0;
}

void Terminal::hang_up() {
    if (master_ >= 0)
        ::close(master_);
    // The other methods take -1 as closed. The program is not reaped here, so wait() still works.
    master_ = -1;
}

std::optional<termios> Terminal::modes() const {
    termios modes{};
    if (master_ < 0 || ::tcgetattr(master_, &modes) != 0)
        return std::nullopt;
    return modes;
}

bool same_modes(const termios& a, const termios& b) {
    // Only the flags and control characters count; speeds are not compared.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

void Terminal::signal(int number) const {
    if (pid_ > 0 && !status_)
        ::kill(pid_, number);
}

} // namespace pty_harness
