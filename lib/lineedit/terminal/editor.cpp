#include "lineedit/editor.h"

#include "console/console.h"
#include "lineedit/terminal/line_reader.h"
#include "lineedit/terminal/signal_pipe.h"
#include "lineedit/terminal/terminal_editor.h"
#include "lineedit/terminal/terminal_modes.h"
#include "lineedit/terminal/terminal_type.h"

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace lineedit {
namespace {

// The device a descriptor is open on, if it is a terminal.
std::optional<dev_t> terminal_device(int fd) {
    struct stat status;
    if (!::isatty(fd) || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return status.st_rdev;
}

// The terminal that standard input is, opened to draw on: the process's own terminal, also
// when standard output goes elsewhere; -1 when standard input is some other terminal, or when
// it cannot be opened.
int open_for_drawing(int input) {
    if (::tcgetsid(input) < 0)
        return -1;
    return ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
}

bool can_edit(int input) {
    const char* type = std::getenv("TERM");
    return type && terminal_type_can_edit(type) && EditingModes::enter(input).has_value();
}

} // namespace

// A terminal that the editor can drive is edited from its keys, drawn on it; one it cannot
// drive is read as plain lines after the prompt, in its own line mode; input that is no
// terminal is read as plain lines. Only the first recalls lines.
struct Editor::State {
    explicit State(SignalPipe signals) : signals(std::move(signals)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        editor.reset();
        if (drawing_fd >= 0)
            ::close(drawing_fd);
    }

    SignalPipe signals;
    Waiting waiting;
    Mode mode = Mode::PlainLines;
    int drawing_fd = -1;
    std::optional<TerminalEditor> editor; // in Mode::Editing
    std::optional<LineReader> plain;      // in the other modes
};

error::Result<Editor> Editor::create(Completer completer, Waiting waiting) {
    auto signals = SignalPipe::create();
    if (!signals)
        return error::fail("cannot open the line editor", {signals.error().message});
    auto state = std::make_unique<State>(std::move(*signals));
    state->waiting = std::move(waiting);
    if (const auto device = terminal_device(STDIN_FILENO)) {
        state->mode = Mode::PromptedLines;
        if (can_edit(STDIN_FILENO))
            state->drawing_fd = open_for_drawing(STDIN_FILENO);
        if (state->drawing_fd >= 0) {
            state->mode = Mode::Editing;
            const bool output_follows = terminal_device(STDOUT_FILENO) == device;
            state->editor.emplace(STDIN_FILENO, state->drawing_fd, output_follows,
                                  std::move(completer), state->signals);
        }
    }
    if (!state->editor)
        state->plain.emplace(STDIN_FILENO);
    return Editor(std::move(state));
}

Editor::Editor(std::unique_ptr<State> state) : state_(std::move(state)) {}
Editor::Editor(Editor&&) noexcept = default;
Editor& Editor::operator=(Editor&&) noexcept = default;
Editor::~Editor() = default;

ReadOutcome Editor::read_line(std::string_view prompt) {
    switch (state_->mode) {
    case Mode::Editing:
        return state_->editor->read_line(prompt, state_->waiting);
    case Mode::PromptedLines: {
        console::write_stdout(prompt);
        state_->signals.drain();
        state_->signals.arm_interrupt();
        ReadOutcome outcome = state_->plain->read_line(state_->signals.fd(), &state_->waiting);
        state_->signals.disarm();
        state_->signals.drain();
        return outcome;
    }
    case Mode::PlainLines:
        return state_->plain->read_line(-1, &state_->waiting);
    }
    return ReadFailure{"unknown editor mode"};
}

void Editor::add_history(std::string_view line) {
    if (state_->editor)
        state_->editor->add_history(line);
}

Mode Editor::mode() const {
    return state_->mode;
}

} // namespace lineedit
