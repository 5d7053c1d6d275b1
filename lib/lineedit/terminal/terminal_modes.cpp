/*
 * Derives the editor's modes from those found on the terminal, so that settings it does not touch
 * carry over, and keeps the found ones in `saved_` to set back. `enter` gives out an object only
 * once the modes took. Around a stop, `leave` sets the found modes and `retake` takes the terminal
 * again.
 */
#include "lineedit/terminal/terminal_modes.h"

#include "console/console.h"

#include <cerrno>
#include <unistd.h>

namespace lineedit {
namespace {

error::Error mode_failure() {
    return error::Error{"cannot set the terminal's modes: " + console::system_error_text(errno),
                        {}};
}

termios editing(termios modes) {
    modes.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
    modes.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    // A read waits for at least one byte and has no time limit of its own.
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// Sets the modes and reads them back: tcsetattr succeeds when any of the changes took.
bool set(int fd, const termios& wanted) {
    termios now;
    if (::tcsetattr(fd, TCSANOW, &wanted) != 0 || ::tcgetattr(fd, &now) != 0)
        return false;
    return (now.c_lflag & (ICANON | ECHO | ISIG)) == (wanted.c_lflag & (ICANON | ECHO | ISIG));
}

} // namespace

error::Result<EditingModes> EditingModes::enter(int fd) {
    termios saved;
    if (::tcgetattr(fd, &saved) != 0)
        return std::unexpected(mode_failure());
    if (!set(fd, editing(saved))) {
        // Built before the modes are set back, since that call may overwrite errno.
        error::Error failure = mode_failure();
        ::tcsetattr(fd, TCSANOW, &saved);
        return std::unexpected(std::move(failure));
    }
    return EditingModes(fd, saved);
}

EditingModes::EditingModes(EditingModes&& other) noexcept
    : fd_(other.fd_), saved_(other.saved_), active_(other.active_) {
    // Only one of the two objects may set the modes back.
    other.active_ = false;
}

EditingModes::~EditingModes() {
    if (active_)
        leave();
}

void EditingModes::leave() const {
    ::tcsetattr(fd_, TCSANOW, &saved_);
}

error::Result<void> EditingModes::retake() {
    termios now;
    if (::tcgetattr(fd_, &now) != 0)
        return std::unexpected(mode_failure());
    // Still the editor's own (stopped without being asked to): the modes found stay.
    const termios ours = editing(saved_);
    // Saving the editor's own modes here would leave the terminal without echo afterwards.
    if (now.c_lflag != ours.c_lflag || now.c_iflag != ours.c_iflag)
        saved_ = now;
    if (!set(fd_, editing(saved_)))
        return std::unexpected(mode_failure());
    return {};
}

} // namespace lineedit
