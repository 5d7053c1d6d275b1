#include "lineedit/editor.h"

#include <windows.h>

namespace lineedit {

struct Editor::State {
    Waiting waiting;
    Mode mode = Mode::PlainLines;
    HANDLE input = nullptr;
};

error::Result<Editor> Editor::create(Completer, Waiting waiting) {
    auto state = std::make_unique<State>();
    state->waiting = std::move(waiting);
    state->input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD console_mode = 0;
    if (::GetConsoleMode(state->input, &console_mode))
        state->mode = Mode::PromptedLines;
    return Editor(std::move(state));
}

Editor::Editor(std::unique_ptr<State> state) : state_(std::move(state)) {}
Editor::Editor(Editor&&) noexcept = default;
Editor& Editor::operator=(Editor&&) noexcept = default;
Editor::~Editor() = default;

ReadOutcome Editor::read_line(std::string_view prompt) {
    if (state_->mode != Mode::PlainLines && !prompt.empty()) {
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), prompt.data(),
                    static_cast<DWORD>(prompt.size()), &written, nullptr);
    }
    std::string line;
    for (;;) {
        char c = 0;
        DWORD got = 0;
        if (!::ReadFile(state_->input, &c, 1, &got, nullptr) || got == 0)
            return line.empty() ? ReadOutcome(EndOfInput{}) : ReadOutcome(Line{std::move(line)});
        if (c == '\n')
            break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return Line{std::move(line)};
}

void Editor::add_history(std::string_view) {}

Mode Editor::mode() const {
    return state_->mode;
}

} // namespace lineedit
