#pragma once

namespace lineedit {

// Points standard error at the terminal the editor draws on while it exists. Readline
// rings its audible bell, and reports mistakes in the user's inputrc, on standard error,
// which carries the program's failure texts only. Whatever other threads write to
// standard error meanwhile lands on the terminal too, so the scope is kept short.
//
// Nothing changes when standard error is closed.
class StderrOnTerminal {
public:
    explicit StderrOnTerminal(int terminal_fd);
    StderrOnTerminal(const StderrOnTerminal&) = delete;
    StderrOnTerminal& operator=(const StderrOnTerminal&) = delete;
    ~StderrOnTerminal();

private:
    int saved_ = -1; // standard error as it was, or -1 when it was left alone
};

} // namespace lineedit
