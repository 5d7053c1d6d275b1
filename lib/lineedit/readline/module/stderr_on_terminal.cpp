#include "lineedit/readline/module/stderr_on_terminal.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace lineedit {
namespace {

void point_stderr_at(int fd) {
    while (::dup2(fd, STDERR_FILENO) < 0 && errno == EINTR) {
    }
}

} // namespace

StderrOnTerminal::StderrOnTerminal(int terminal_fd) {
    if (terminal_fd < 0 || terminal_fd == STDERR_FILENO)
        return;
    // Text the program left in the buffer belongs to the old standard error.
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (saved_ < 0)
        return;
    point_stderr_at(terminal_fd);
}

StderrOnTerminal::~StderrOnTerminal() {
    if (saved_ < 0)
        return;
    std::fflush(stderr);
    point_stderr_at(saved_);
    ::close(saved_);
}

} // namespace lineedit
