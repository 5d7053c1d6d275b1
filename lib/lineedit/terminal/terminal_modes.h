#pragma once

#include "error/error.h"

#include <termios.h>

namespace lineedit {

// A terminal's modes as the editor needs them while it reads a line: bytes one at a time as
// they are typed, without the terminal's echo and line editing, without the keys that raise
// signals or stop output, and without carriage returns turned into line feeds. The modes found
// are set again when it ends, without dropping what was typed ahead.
class EditingModes {
public:
    // `fd` is the terminal's descriptor, which is not closed.
    static error::Result<EditingModes> enter(int fd);

    EditingModes(EditingModes&& other) noexcept;
    EditingModes& operator=(EditingModes&&) = delete;
    ~EditingModes();

    int fd() const { return fd_; }
    const termios& saved() const { return saved_; }

    // Sets the modes found, as before the process stops.
    void leave() const;
    // Takes the modes found now as the ones to set back, and the editor's again: after the
    // process continued, when another program may have used the terminal.
    error::Result<void> retake();

private:
    EditingModes(int fd, const termios& saved) : fd_(fd), saved_(saved) {}

    int fd_;
    termios saved_;
    bool active_ = true;
};

} // namespace lineedit
