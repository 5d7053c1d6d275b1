// Starts the shell of one or two builds of the program in turn (A B A B ...) on a fresh
// pseudo-terminal, after a warm-up, and times each start until its first prompt has arrived;
// then Ctrl-D ends the shell. Writes, for each program, one line as run_pair does: median
// milliseconds to the prompt, median peak resident KiB, fastest milliseconds, runs.
//
//   first_prompt [--runs N] [--warmup N] PROGRAM [PROGRAM]
//
// The program runs as `PROGRAM --url http://127.0.0.1:9` with TERM=xterm and the rest of this
// environment; no daemon is needed before a command is typed.

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run_samples.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using bench::Sample;

using Clock = std::chrono::steady_clock;

constexpr std::string_view prompt = "trelk> ";
constexpr auto time_limit = std::chrono::seconds(10);

std::vector<char*> environment_with_term(std::vector<std::string>& storage) {
    storage.clear();
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("TERM="))
            storage.emplace_back(*entry);
    storage.emplace_back("TERM=xterm");
    std::vector<char*> pointers;
    for (std::string& entry : storage)
        pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads what the program writes until `text` has come; false on timeout or end.
bool read_until(int master, std::string& seen, std::string_view text, Clock::time_point deadline) {
    while (seen.find(text) == std::string::npos) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{master, POLLIN, 0};
        if (::poll(&fd, 1, int(left.count())) <= 0)
            continue;
        char bytes[4096];
        const ssize_t got = ::read(master, bytes, sizeof bytes);
        if (got > 0)
            seen.append(bytes, std::size_t(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

std::optional<Sample> run_once(const std::string& program) {
    std::vector<std::string> storage;
    std::vector<char*> env = environment_with_term(storage);
    std::string url_option = "--url", url = "http://127.0.0.1:9";
    std::string path = program;
    char* argv[] = {path.data(), url_option.data(), url.data(), nullptr};
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;

    const auto started = Clock::now();
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        ::execve(argv[0], argv, env.data());
        ::_exit(127);
    }
    std::string seen;
    const bool prompted = read_until(master, seen, prompt, started + time_limit);
    std::chrono::duration<double, std::milli> wall = Clock::now() - started;
    if (prompted) {
        // The shell takes Ctrl-D once it reads; a terminal in its own line mode takes it too.
        [[maybe_unused]] ssize_t written = ::write(master, "\x04", 1);
        read_until(master, seen, "^D", Clock::now() + time_limit);
    }
    int status = 0;
    rusage usage{};
    if (!prompted)
        ::kill(pid, SIGKILL);
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            break;
    ::close(master);
    if (!prompted || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "first_prompt: %s showed no prompt or failed (status %d): %s\n",
                     program.c_str(), status, seen.c_str());
        return std::nullopt;
    }
    return Sample{wall.count(), usage.ru_maxrss};
}

int usage() {
    std::fputs("usage: first_prompt [--runs N] [--warmup N] PROGRAM [PROGRAM]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    auto options = bench::parse_options(argc, argv);
    if (!options)
        return usage();
    const std::vector<std::string> programs(options->operands.begin(), options->operands.end());
    return bench::measure_in_turn(programs, *options, run_once);
}
