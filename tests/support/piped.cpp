/*
 * Runs a program with three pipes on its standard streams and collects what it writes until both
 * outputs end. One poll loop serves all three pipes, so neither side can block the other by
 * filling a pipe while the other waits. A single deadline covers the loop and the wait for the
 * exit that follows it. SIGPIPE is ignored for the whole process during the loop and then
 * restored, so concurrent calls would disturb each other's setting.
 */
#include "support/piped.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pty_harness {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
    int read = -1;
    int write = -1;
};

error::Result<Pipe> make_pipe() {
    int fds[2];
    // Close-on-exec keeps this side's ends out of the program. If it inherited the write end of
    // its own input, it would never see that input end. The dup2 copies made for the spawn do not
    // carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return error::fail(std::string("pipe failed: ") + std::strerror(errno));
    return Pipe{fds[0], fds[1]};
}

// The pointers borrow from the texts, which must outlive the result. The closing null is what
// posix_spawn expects.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (const std::string& text : texts)
        result.push_back(const_cast<char*>(text.c_str()));
    result.push_back(nullptr);
    return result;
}

} // namespace

error::Result<Finished> run_piped(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& env, std::string_view input,
                                  std::chrono::milliseconds timeout, const PipeManner& manner) {
    if (argv.empty())
        return error::fail("no program to run");
    Pipe in = TRY(make_pipe());
    Pipe out = TRY(make_pipe());
    Pipe err = TRY(make_pipe());
    // The flag belongs to the open file, which the program's descriptors share.
    if (manner.nonblocking_program_ends)
        for (int fd : {in.read, out.write, err.write})
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    std::vector<char*> args = pointers(argv);
    std::vector<char*> vars = pointers(env);
    pid_t pid = -1;
    int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write ends, reading the outputs would never reach their end.
    for (int fd : {in.read, out.write, err.write})
        ::close(fd);
    // posix_spawn returns the error number itself, so errno is not used here.
    if (spawned != 0) {
        for (int fd : {in.write, out.read, err.read})
            ::close(fd);
        return error::fail(std::string("cannot run ") + argv[0] + ": " + std::strerror(spawned));
    }

    // A program that stops reading must not make this side die of SIGPIPE.
    ::fcntl(in.write, F_SETFL, O_NONBLOCK);
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);

    Finished finished;
    const auto start = Clock::now();
    const auto deadline = start + timeout;
    const auto read_from = start + manner.read_delay;
    auto write_at = start + manner.write_pause;
    // Slots 0 and 1 match the order of the sinks below, and slot 2 is the input. A descriptor of
    // -1 marks a pipe already closed.
    std::array<pollfd, 3> fds = {pollfd{out.read, POLLIN, 0}, pollfd{err.read, POLLIN, 0},
                                 pollfd{in.write, POLLOUT, 0}};
    // Closing at once lets the program see the end of its input straight away.
    if (input.empty()) {
        ::close(in.write);
        fds[2].fd = -1;
    }
    std::string* sinks[2] = {&finished.out, &finished.err};
    bool timed_out = false;
    // Input still unwritten does not keep the loop going once both outputs have ended.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        auto now = Clock::now();
        if (now >= deadline) {
            timed_out = true;
            break;
        }
        // What is not due yet stays out of the poll, which skips negative descriptors.
        std::array<pollfd, 3> polled = fds;
        auto wake = deadline;
        if (now < read_from) {
            polled[0].fd = polled[1].fd = -1;
            wake = std::min(wake, read_from);
        }
        if (now < write_at) {
            polled[2].fd = -1;
            wake = std::min(wake, write_at);
        }
        // Rounded up, so that 0.4 ms left waits 1 ms; rounded down it would be 0 and the loop
        // would spin.
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
        if (::poll(polled.data(), polled.size(), static_cast<int>(wait.count())) < 0 &&
            errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // Any event counts, as a hang-up can arrive without POLLIN; the read then returns 0
            // and the pipe is closed.
            if (!polled[i].revents)
                continue;
            char buffer[4096];
            ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0)
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
        if (polled[2].fd >= 0 && polled[2].revents) {
            std::size_t size = input.size();
            if (manner.write_piece)
                size = std::min(size, manner.write_piece);
            // If the program closed its input, this fails with EPIPE and the input is dropped.
            // With pieces of 4, an input of 10 bytes goes out as 4, 4 and 2.
            ssize_t written = ::write(in.write, input.data(), size);
            if (written > 0)
                input.remove_prefix(static_cast<std::size_t>(written));
            if (input.empty() || (written < 0 && errno != EAGAIN && errno != EINTR)) {
                ::close(in.write);
                fds[2].fd = -1;
            }
            write_at = Clock::now() + manner.write_pause;
        }
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    // The program may have closed its outputs and still run.
    while (!timed_out && ::waitpid(pid, &finished.status, WNOHANG) == 0) {
        // The deadline is checked after each look at a program still running; the empty poll
        // sleeps 5 ms between looks.
        timed_out = Clock::now() >= deadline;
        ::poll(nullptr, 0, 5);
    }
    // The blocking waitpid after the kill reaps the program, so no zombie stays.
    if (timed_out) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &finished.status, 0);
        return error::fail("the program did not finish in time");
    }
    return finished;
}

} // namespace pty_harness
