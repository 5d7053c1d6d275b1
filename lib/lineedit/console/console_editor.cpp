#include "lineedit/console/console_editor.h"

#include "console/console.h"
#include "lineedit/console/console_modes.h"
#include "lineedit/console/ctrl_c.h"
#include "lineedit/shown.h"

#include <windows.h>

#include <iterator>
#include <optional>

namespace lineedit {
namespace {

ReadFailure read_failure() {
    return ReadFailure{"cannot read the console: " +
                       console::system_error_text(int(::GetLastError()))};
}

KeyEvent key_event(const KEY_EVENT_RECORD& record) {
    return {record.bKeyDown != FALSE, record.wRepeatCount, record.wVirtualKeyCode,
            char16_t(record.uChar.UnicodeChar), record.dwControlKeyState};
}

// Returns once the console has input events, running the work whenever it is due (also
// while keys keep coming); false when the console cannot be waited for.
bool await_input(HANDLE input, const Waiting& waiting) {
    for (;;) {
        waiting.run_if_due();
        const int timeout = waiting.poll_timeout();
        const DWORD woken = ::WaitForSingleObject(input, timeout < 0 ? INFINITE : DWORD(timeout));
        if (woken == WAIT_OBJECT_0)
            return true;
        if (woken != WAIT_TIMEOUT)
            return false;
    }
}

} // namespace

ConsoleEditor::ConsoleEditor(void* input, void* output, Completer completer)
    : input_(input), output_(output), machine_(std::move(completer)), screen_(output) {}

bool ConsoleEditor::can_drive(void* input, void* output) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return ::GetConsoleScreenBufferInfo(output, &info) &&
           EditingModes::enter(input, output).has_value();
}

ReadOutcome ConsoleEditor::read_line(std::string_view prompt, const Waiting& waiting) {
    auto modes = EditingModes::enter(input_, output_);
    if (!modes)
        return ReadFailure{modes.error().message};
    CtrlCCatch interrupts(input_, output_, modes->saved());
    return edit(prompt, waiting);
}

// Takes the events a batch at a time and draws once per batch, so that pasted text is not
// drawn a character at a time. Only the events up to the one that ends the line are taken:
// what was typed ahead stays for the next read.
ReadOutcome ConsoleEditor::edit(std::string_view prompt, const Waiting& waiting) {
    machine_.start_line();
    screen_.start();
    Shown shown{std::string(prompt), {}, 0};
    screen_.show(shown.prompt, shown.text, shown.cursor);
    bool resized = false;
    for (;;) {
        if (!await_input(input_, waiting))
            return read_failure();
        INPUT_RECORD records[128];
        DWORD seen = 0;
        if (!::PeekConsoleInputW(input_, records, DWORD{std::size(records)}, &seen))
            return read_failure();

        std::optional<ReadOutcome> ending;
        DWORD used = 0;
        for (; used < seen && !ending; ++used) {
            const INPUT_RECORD& record = records[used];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT)
                resized = true;
            if (record.EventType != KEY_EVENT)
                continue;
            for (const Key& key : events_.translate(key_event(record.Event.KeyEvent))) {
                Reaction reaction = machine_.press(key);
                if (reaction.clear_screen)
                    screen_.clear();
                if ((ending = shown.take(std::move(reaction), prompt)))
                    break;
            }
        }
        DWORD taken = 0;
        if (used > 0 && !::ReadConsoleInputW(input_, records, used, &taken))
            return read_failure();

        if (resized) {
            screen_.resized();
            shown.redraw = true;
            resized = false;
        }
        shown.draw(screen_);
        if (ending) {
            screen_.leave(std::holds_alternative<Line>(*ending));
            return std::move(*ending);
        }
    }
}

} // namespace lineedit
