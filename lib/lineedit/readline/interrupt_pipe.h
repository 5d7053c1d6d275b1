#pragma once

#include "error/error.h"
#include "lineedit/readline/module_interface.h"

#include <csignal>

namespace lineedit {

// Turns SIGINT into a byte on a pipe while armed, so that a poll() loop notices Ctrl-C.
// The signal handler writes to a file descriptor kept in one static variable, the only
// global state of this library besides the reading editor of the Readline module; hence at
// most one InterruptPipe exists at a time. The module reaches it through Interrupts.
class InterruptPipe final : public readline_module::Interrupts {
public:
    // Fails while another InterruptPipe exists.
    static error::Result<InterruptPipe> create();

    InterruptPipe(InterruptPipe&& other) noexcept;
    InterruptPipe& operator=(InterruptPipe&&) = delete;
    ~InterruptPipe();

    // The end to poll for reading.
    int fd() const override { return read_fd_; }

    // Installs the handler, remembering the disposition it replaces. A SIGINT that is
    // ignored stays ignored.
    void arm() override;
    // Puts the remembered disposition back.
    void disarm() override;
    // Empties the pipe; true if an interrupt had arrived.
    bool drain() override;

private:
    InterruptPipe(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}

    int read_fd_ = -1;
    int write_fd_ = -1;
    bool armed_ = false;
    struct sigaction previous_ {};
};

} // namespace lineedit
