/*
 * Chooses once, in create, how lines will be read, and sends each call that way. A terminal on
 * standard input gets the Readline session if the module loads, else a prompt and plain lines;
 * other input is read as plain lines without a prompt. The interrupt pipe is opened in all modes,
 * so creation fails if it cannot be had.
 */
#include "lineedit/editor.h"

#include "lineedit/readline/interrupt_pipe.h"
#include "lineedit/readline/line_reader.h"
#include "lineedit/readline/module_interface.h"
#include "lineedit/readline/module_loader.h"

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace lineedit {

// Readline is loaded in Editing mode only. The history lives with it: no other mode recalls
// lines.
struct Editor::State {
    State(InterruptPipe pipe, Waiting waiting)
        : interrupts(std::move(pipe)), waiting(std::move(waiting)) {}

    // The session is opened with these two members. They are declared before it, so they are
    // destroyed after it.
    InterruptPipe interrupts;
    Waiting waiting;
    Mode mode = Mode::PlainLines;
    std::unique_ptr<readline_module::Session> editing; // in Mode::Editing
    std::optional<LineReader> plain;                   // in the other modes
};

namespace {

// The Readline module, if it loads and can drive the terminal. Either failure leaves the
// prompted plain lines of a terminal it cannot drive.
const readline_module::Entry* editing_module() {
    auto module = load_readline_module();
    if (!module || !(*module)->can_drive(STDOUT_FILENO))
        return nullptr;
    return *module;
}

} // namespace

error::Result<Editor> Editor::create(Completer completer, Waiting waiting) {
    auto interrupts = InterruptPipe::create();
    if (!interrupts)
        return error::fail("cannot open the line editor", {interrupts.error().message});
    // Held on the heap, so the members handed to the session keep their addresses when the Editor
    // moves.
    auto state = std::make_unique<State>(std::move(*interrupts), std::move(waiting));
    const readline_module::Entry* module = nullptr;
    if (::isatty(STDIN_FILENO)) {
        module = editing_module();
        state->mode = module ? Mode::Editing : Mode::PromptedLines;
    }
    if (module)
        state->editing = module->open(std::move(completer), state->interrupts, state->waiting);
    else
        state->plain.emplace(STDIN_FILENO);
    return Editor(std::move(state));
}

Editor::Editor(std::unique_ptr<State> state) : state_(std::move(state)) {}
Editor::Editor(Editor&&) noexcept = default;
Editor& Editor::operator=(Editor&&) noexcept = default;
// Defaulted here, where State is a complete type that unique_ptr can delete.
Editor::~Editor() = default;

ReadOutcome Editor::read_line(std::string_view prompt) {
    switch (state_->mode) {
    case Mode::Editing:
        return state_->editing->read_line(prompt);
    case Mode::PromptedLines: {
        std::fwrite(prompt.data(), 1, prompt.size(), stdout);
        // A prompt has no line feed of its own to push it out of a line-buffered stdout.
        std::fflush(stdout);
        // Bytes left from earlier must not cancel this line. The drain after disarming takes the
        // byte that read_line leaves in the pipe when it gives Interrupted.
        state_->interrupts.drain();
        state_->interrupts.arm();
        ReadOutcome outcome = state_->plain->read_line(state_->interrupts.fd(), &state_->waiting);
        state_->interrupts.disarm();
        state_->interrupts.drain();
        return outcome;
    }
    case Mode::PlainLines:
        std::fflush(stdout);
        // With no descriptor to watch, SIGINT keeps whatever disposition the program gave it.
        return state_->plain->read_line(-1, &state_->waiting);
    }
    return ReadFailure{"unknown editor mode"};
}

void Editor::add_history(std::string_view line) {
    if (state_->editing)
        state_->editing->add_history(line);
}

Mode Editor::mode() const {
    return state_->mode;
}

} // namespace lineedit
