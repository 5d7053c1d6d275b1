/*
 * Turns a Ctrl-C signal into a key event, and sets the console's modes back on its other events.
 * The constructor stores the handles and modes in process-wide state and then registers the
 * handler, which the system runs on a thread of its own. The destructor removes the handler first
 * and disarms the state after it.
 */
#include "lineedit/console/ctrl_c.h"

#include <windows.h>

#include <atomic>

namespace lineedit {
namespace {

// A console's handlers belong to the whole process and get no context: what the handler
// needs is kept process-wide, for as long as one CtrlCCatch lives.
struct Catching {
    std::atomic<HANDLE> input{nullptr};
    std::atomic<HANDLE> output{nullptr};
    std::atomic<DWORD> input_mode{0};
    std::atomic<DWORD> output_mode{0};
    std::atomic<bool> armed{false};
};

Catching& catching() {
    static Catching state;
    return state;
}

void inject_ctrl_c(HANDLE input) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    // A press alone is enough, as KeyEvents gives no key for the release of a letter.
    key.bKeyDown = TRUE;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = 'C';
    key.uChar.UnicodeChar = L'\x03';
    key.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    ::WriteConsoleInputW(input, &record, 1, &written);
}

BOOL WINAPI on_console_event(DWORD event) {
    Catching& state = catching();
    if (!state.armed.load(std::memory_order_acquire))
        return FALSE;
    if (event == CTRL_C_EVENT) {
        inject_ctrl_c(state.input.load());
        // TRUE ends the search for handlers, so the default one does not end the process.
        return TRUE;
    }
    EditingModes::restore(state.input.load(), state.output.load(),
                          {state.input_mode.load(), state.output_mode.load()});
    return FALSE;
}

} // namespace

CtrlCCatch::CtrlCCatch(void* input, void* output, const EditingModes::Saved& saved) {
    Catching& state = catching();
    state.input.store(input);
    state.output.store(output);
    state.input_mode.store(saved.input);
    state.output_mode.store(saved.output);
    // Stored last and with release: a handler whose acquire load sees true also sees the four
    // values above.
    state.armed.store(true, std::memory_order_release);
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

CtrlCCatch::~CtrlCCatch() {
    ::SetConsoleCtrlHandler(on_console_event, FALSE);
    catching().armed.store(false, std::memory_order_release);
}

} // namespace lineedit
