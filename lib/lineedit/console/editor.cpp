#include "lineedit/editor.h"

#include "console/console.h"
#include "lineedit/console/console_lines.h"
#include "lineedit/console/line_reader.h"

#include <windows.h>

#include <optional>

namespace lineedit {

// A console's lines are read in its own line mode until the editor that drives the keys
// itself takes over; input that is no console is read as plain lines. Neither recalls lines.
struct Editor::State {
    Waiting waiting;
    Mode mode = Mode::PlainLines;
    std::optional<ConsoleLines> console; // in Mode::PromptedLines
    std::optional<LineReader> plain;     // in Mode::PlainLines
};

error::Result<Editor> Editor::create(Completer, Waiting waiting) {
    auto state = std::make_unique<State>();
    state->waiting = std::move(waiting);
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD console_mode = 0;
    if (::GetConsoleMode(input, &console_mode)) {
        state->mode = Mode::PromptedLines;
        state->console.emplace(input);
    } else {
        state->plain.emplace(input);
    }
    return Editor(std::move(state));
}

Editor::Editor(std::unique_ptr<State> state) : state_(std::move(state)) {}
Editor::Editor(Editor&&) noexcept = default;
Editor& Editor::operator=(Editor&&) noexcept = default;
Editor::~Editor() = default;

ReadOutcome Editor::read_line(std::string_view prompt) {
    switch (state_->mode) {
    case Mode::PromptedLines:
        console::write_stdout(prompt);
        return state_->console->read_line(&state_->waiting);
    case Mode::PlainLines:
        return state_->plain->read_line(&state_->waiting);
    case Mode::Editing:
        break;
    }
    return ReadFailure{"unknown editor mode"};
}

void Editor::add_history(std::string_view) {}

Mode Editor::mode() const {
    return state_->mode;
}

} // namespace lineedit
