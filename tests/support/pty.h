#pragma once

#include "error/error.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <vector>

// Runs a program on a pseudo-terminal for tests: type keys, wait for text to appear, and
// collect the exit status.
namespace pty_harness {

using namespace std::chrono_literals;

// An environment for a spawned program: PATH and the sanitizers' options of this process,
// followed by `extra` entries of the form NAME=value.
std::vector<std::string> environment(std::vector<std::string> extra);

struct Spawn {
    std::vector<std::string> argv; // argv[0] is the program's path
    std::vector<std::string> env = environment({"TERM=xterm"});
    unsigned short rows = 24;
    unsigned short columns = 80;
    std::vector<int> ignored_signals; // ignored in the program from its start
};

// Whether two sets of terminal modes agree in flags and control characters.
bool same_modes(const termios& a, const termios& b);

// Writes control characters visibly (\r, \n, \e, \x07 ...) for failure messages.
std::string printable(std::string_view text);

class Terminal {
public:
    static error::Result<Terminal> spawn(const Spawn& spawn);

    Terminal(Terminal&& other) noexcept;
    Terminal& operator=(Terminal&&) = delete;
    // Kills the program if it is still running.
    ~Terminal();

    // Writes keys to the terminal as if typed.
    bool type(std::string_view keys);

    // Reads output until `text` appears after the end of the previous match. False on
    // timeout or when the program's side of the terminal closed first.
    bool expect(std::string_view text, std::chrono::milliseconds timeout = 5s);

    // Reads output for `duration`, for checks that something does not appear.
    void settle(std::chrono::milliseconds duration);

    // Everything the program wrote so far, and the part after the last match.
    const std::string& output() const { return output_; }
    std::string_view unmatched() const { return std::string_view(output_).substr(matched_); }

    // Waits for the program to end while reading its output. Gives the wait status
    // (WIFEXITED ...), or nothing on timeout.
    std::optional<int> wait(std::chrono::milliseconds timeout = 5s);

    // Changes the window size, which sends SIGWINCH to the program.
    bool resize(unsigned short rows, unsigned short columns);

    // Closes the terminal's controlling side, as when a terminal window is closed.
    void hang_up();

    // The terminal's modes as the program's side sees them; they outlive the program.
    std::optional<termios> modes() const;
    // The modes it had when the program started.
    const termios& initial_modes() const { return initial_modes_; }

    void signal(int number) const;
    pid_t pid() const { return pid_; }

private:
    Terminal(pid_t pid, int master, const termios& modes)
        : pid_(pid), master_(master), initial_modes_(modes) {}

    // Reads what is available, waiting at most `timeout`; false once the terminal closed.
    bool read_some(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int master_ = -1;
    termios initial_modes_;
    bool program_side_closed_ = false;
    std::optional<int> status_;
    std::string output_;
    std::size_t matched_ = 0;
};

} // namespace pty_harness
