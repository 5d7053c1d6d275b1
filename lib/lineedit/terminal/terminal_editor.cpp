#include "lineedit/terminal/terminal_editor.h"

#include "console/console.h"
#include "lineedit/terminal/terminal_modes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace lineedit {
namespace {

using Clock = std::chrono::steady_clock;

constexpr Key suspend_key = Key::with_ctrl(U'z');

// A terminal whose other side has closed reads as ended or fails with EIO, whichever the
// read meets first.
ReadFailure hung_up() {
    return ReadFailure{"the terminal was hung up"};
}

ReadFailure read_failure(int error) {
    return ReadFailure{"cannot read from the terminal: " + console::system_error_text(error)};
}

int poll_timeout(const Waiting& waiting, std::optional<Clock::time_point> held_until) {
    int timeout = waiting.poll_timeout();
    if (!held_until)
        return timeout;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*held_until - Clock::now()).count();
    int held = left <= 0 ? 0 : int(left);
    return timeout < 0 ? held : std::min(timeout, held);
}

} // namespace

TerminalEditor::TerminalEditor(int input, int output, bool output_follows, Completer completer,
                               SignalPipe& signals)
    : input_(input), machine_(std::move(completer)), screen_(output, output_follows),
      signals_(signals) {}

// The signals are caught for as long as the modes are the editor's, and a little longer, so
// that a fatal one always finds the modes to set back.
ReadOutcome TerminalEditor::read_line(std::string_view prompt, const Waiting& waiting) {
    std::optional<ReadOutcome> outcome;
    {
        auto modes = EditingModes::enter(input_);
        if (!modes)
            return ReadFailure{modes.error().message};
        signals_.drain();
        signals_.arm_editing(input_, modes->saved());
        outcome = edit(prompt, waiting, *modes);
    }
    signals_.disarm();
    return std::move(*outcome);
}

// Takes the keys a batch at a time and draws once per batch, so that pasted text is not drawn
// a character at a time. Only the keys up to the one that ends the line are taken.
ReadOutcome TerminalEditor::edit(std::string_view prompt, const Waiting& waiting,
                                 EditingModes& modes) {
    machine_.start_line();
    screen_.start();
    Shown shown{std::string(prompt), {}, 0};
    screen_.show(shown.prompt, shown.text, shown.cursor);
    for (;;) {
        std::optional<ReadOutcome> ending = press_keys(prompt, shown, modes);
        shown.draw(screen_);
        if (!ending)
            ending = await_keys(waiting, shown, modes);
        if (ending) {
            screen_.leave(std::holds_alternative<Line>(*ending));
            return std::move(*ending);
        }
    }
}

std::optional<ReadOutcome> TerminalEditor::press_keys(std::string_view prompt, Shown& shown,
                                                      EditingModes& modes) {
    std::optional<ReadOutcome> ending;
    while (next_ < keys_.size() && !ending) {
        const Key key = keys_[next_++];
        if (normalised(key) == suspend_key) {
            suspend(shown, modes);
            continue;
        }
        Reaction reaction = machine_.press(key);
        if (reaction.clear_screen)
            screen_.clear();
        ending = shown.take(std::move(reaction), prompt);
    }
    if (next_ == keys_.size()) {
        keys_.clear();
        next_ = 0;
    }
    return ending;
}

std::optional<ReadOutcome> TerminalEditor::await_keys(const Waiting& waiting, Shown& shown,
                                                      EditingModes& modes) {
    std::optional<Clock::time_point> held_until;
    if (auto wait = decoder_.wait())
        held_until = Clock::now() + *wait;
    for (;;) {
        waiting.run_if_due();
        pollfd fds[2] = {{input_, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, poll_timeout(waiting, held_until));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return ReadFailure{"cannot wait for terminal input: " +
                               console::system_error_text(errno)};
        }
        if (ready == 0) {
            if (held_until && Clock::now() >= *held_until) {
                decoder_.expire(keys_);
                return std::nullopt;
            }
            continue;
        }
        if (fds[1].revents & POLLIN) {
            const CaughtSignals caught = signals_.drain();
            if (caught.interrupt)
                return Interrupted{};
            if (caught.stop)
                suspend(shown, modes);
            else if (caught.resume)
                resume(shown, modes, false);
            else if (caught.resize)
                screen_.resized();
        }
        if (fds[0].revents & POLLNVAL)
            return ReadFailure{"cannot read from the terminal: standard input is closed"};
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char bytes[4096];
        const ssize_t got = ::read(input_, bytes, sizeof bytes);
        if (got > 0) {
            decoder_.feed({bytes, std::size_t(got)}, keys_);
            return std::nullopt;
        }
        if (got == 0 || errno == EIO) {
            signals_.take_hang_up();
            return hung_up();
        }
        if (errno != EINTR && errno != EAGAIN)
            return read_failure(errno);
    }
}

void TerminalEditor::suspend(Shown& shown, EditingModes& modes) {
    screen_.leave(true);
    modes.leave();
    signals_.disarm();
    signals_.stop_process();
    resume(shown, modes, true);
}

// The modes may have been changed while the process was stopped, and the screen by another
// program: the line starts afresh on a row of its own.
void TerminalEditor::resume(Shown& shown, EditingModes& modes, bool left) {
    if (!left)
        screen_.leave(true);
    [[maybe_unused]] auto retaken = modes.retake();
    signals_.drain();
    signals_.arm_editing(input_, modes.saved());
    screen_.start();
    screen_.show(shown.prompt, shown.text, shown.cursor);
}

} // namespace lineedit
