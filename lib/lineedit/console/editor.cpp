#include "lineedit/editor.h"

#include "console/console.h"
#include "lineedit/console/console_editor.h"
#include "lineedit/console/console_lines.h"
#include "lineedit/console/console_output.h"
#include "lineedit/console/line_reader.h"

#include <windows.h>

#include <optional>

namespace lineedit {

// A console whose keys the editor can take and whose screen it can draw on is edited from
// its key events, drawn on the console itself whatever standard output is, so that neither
// the prompt nor what is typed or cancelled goes with the output; a console it cannot drive
// (modes it cannot set) is read in the console's own line mode; input that is no console is
// read as plain lines. Only the first recalls lines.
struct Editor::State {
    Waiting waiting;
    Mode mode = Mode::PlainLines;
    std::unique_ptr<ConsoleOutput> screen; // in Mode::Editing, before the editor that draws on it
    std::optional<ConsoleEditor> editor;   // in Mode::Editing
    std::optional<ConsoleLines> console;   // in Mode::PromptedLines
    std::optional<LineReader> plain;       // in Mode::PlainLines
};

error::Result<Editor> Editor::create(Completer completer, Waiting waiting) {
    auto state = std::make_unique<State>();
    state->waiting = std::move(waiting);
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD console_mode = 0;
    if (!::GetConsoleMode(input, &console_mode)) {
        state->plain.emplace(input);
    } else if (auto screen = ConsoleOutput::open();
               screen && ConsoleEditor::can_drive(input, screen->handle())) {
        state->mode = Mode::Editing;
        state->screen = std::move(screen);
        state->editor.emplace(input, state->screen->handle(), std::move(completer));
    } else {
        state->mode = Mode::PromptedLines;
        state->console.emplace(input);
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
        return state_->editor->read_line(prompt, state_->waiting);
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
