#pragma once

#include "error/error.h"

#include <csignal>
#include <termios.h>

namespace lineedit {

// The signals that came while a line was read.
struct CaughtSignals {
    bool interrupt = false; // SIGINT
    bool resize = false;    // SIGWINCH
    bool stop = false;      // SIGTSTP
    bool resume = false;    // SIGCONT
};

// Turns signals into bytes on a pipe while armed, so that a poll() loop notices them. The
// handlers are the process's, and get no context: the pipe's end and the terminal's modes
// that a fatal signal sets back are kept in static variables, the only global state of the
// editor; hence at most one SignalPipe exists at a time. A signal that was ignored when it is
// armed stays ignored.
class SignalPipe {
public:
    // Fails while another SignalPipe exists.
    static error::Result<SignalPipe> create();

    SignalPipe(SignalPipe&& other) noexcept;
    SignalPipe& operator=(SignalPipe&&) = delete;
    ~SignalPipe();

    // The end to poll for reading.
    int fd() const { return read_fd_; }

    // While a line is edited: SIGINT, SIGWINCH, SIGTSTP and SIGCONT are noted, and SIGTERM,
    // SIGHUP and SIGQUIT set `modes` on the terminal `fd` before their default action.
    void arm_editing(int fd, const termios& modes);
    // While a plain line is read from a terminal: SIGINT is noted.
    void arm_interrupt();
    // The dispositions from before arming again.
    void disarm();

    // Empties the pipe.
    CaughtSignals drain();

    // For a read that saw the terminal hung up: the hang-up also sends SIGHUP, which may come
    // a moment after the read. Where SIGHUP has its default action, the process ends by it now,
    // as it would then; otherwise this returns.
    void take_hang_up() const;

    // Stops the process group as SIGTSTP does by default, unless SIGTSTP was ignored, and
    // returns once it continues. Called from the thread that reads, which then takes the
    // signal itself.
    void stop_process() const;

private:
    SignalPipe(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}

    static constexpr int most_signals = 7;
    struct Armed {
        int number;
        struct sigaction previous;
    };
    void arm(int number, void (*handler)(int), int flags);

    int read_fd_ = -1;
    int write_fd_ = -1;
    Armed armed_[most_signals] = {};
    int armed_count_ = 0;
    bool stop_ignored_ = false;
};

} // namespace lineedit
