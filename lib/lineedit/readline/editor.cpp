#include "lineedit/editor.h"

#include "lineedit/readline/history.h"
#include "lineedit/readline/interrupt_pipe.h"
#include "lineedit/readline/line_reader.h"
#include "lineedit/readline/readline_editing.h"
#include "lineedit/readline/terminal_type.h"

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace lineedit {

struct Editor::State {
    State(InterruptPipe pipe, Mode mode, Completer completer, Waiting waiting)
        : interrupts(std::move(pipe)), mode(mode), waiting(std::move(waiting)) {
        if (mode == Mode::Editing)
            editing.emplace(std::move(completer), interrupts, history, this->waiting);
        else
            plain.emplace(STDIN_FILENO);
    }

    InterruptPipe interrupts;
    Mode mode;
    Waiting waiting;
    History history;
    std::optional<ReadlineEditing> editing; // in Mode::Editing
    std::optional<LineReader> plain;        // in the other modes
};

namespace {

Mode choose_mode() {
    if (!::isatty(STDIN_FILENO))
        return Mode::PlainLines;
    return terminal_type_can_edit(STDOUT_FILENO) ? Mode::Editing : Mode::PromptedLines;
}

} // namespace

error::Result<Editor> Editor::create(Completer completer, Waiting waiting) {
    auto interrupts = InterruptPipe::create();
    if (!interrupts)
        return error::fail("cannot open the line editor", {interrupts.error().message});
    return Editor(
        std::make_unique<State>(std::move(*interrupts), choose_mode(), std::move(completer),
                                std::move(waiting)));
}

Editor::Editor(std::unique_ptr<State> state) : state_(std::move(state)) {}
Editor::Editor(Editor&&) noexcept = default;
Editor& Editor::operator=(Editor&&) noexcept = default;
Editor::~Editor() = default;

ReadOutcome Editor::read_line(std::string_view prompt) {
    switch (state_->mode) {
    case Mode::Editing:
        return state_->editing->read_line(prompt);
    case Mode::PromptedLines: {
        std::fwrite(prompt.data(), 1, prompt.size(), stdout);
        std::fflush(stdout);
        state_->interrupts.drain();
        state_->interrupts.arm();
        ReadOutcome outcome = state_->plain->read_line(state_->interrupts.fd(), &state_->waiting);
        state_->interrupts.disarm();
        state_->interrupts.drain();
        return outcome;
    }
    case Mode::PlainLines:
        std::fflush(stdout);
        return state_->plain->read_line(-1, &state_->waiting);
    }
    return ReadFailure{"unknown editor mode"};
}

void Editor::add_history(std::string_view line) {
    state_->history.add(line);
}

Mode Editor::mode() const {
    return state_->mode;
}

} // namespace lineedit
