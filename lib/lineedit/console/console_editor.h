#pragma once

#include "lineedit/console/key_events.h"
#include "lineedit/console/screen.h"
#include "lineedit/editor.h"
#include "lineedit/keys/key_machine.h"
#include "lineedit/waiting.h"

#include <string_view>

namespace lineedit {

// Edits lines on a console from its key events: the key machine's bindings, history and
// completion, drawn on the console's screen buffer. While a line is read the console is in
// the editor's modes (EditingModes) and Ctrl-C is caught (CtrlCCatch); at every other time
// both are the console's own.
class ConsoleEditor {
public:
    // `input` and `output` are console HANDLEs, which are not closed.
    ConsoleEditor(void* input, void* output, Completer completer);

    // Whether these handles are consoles whose modes the editor can set.
    static bool can_drive(void* input, void* output);

    // `waiting` runs whenever it is due while no key has come.
    ReadOutcome read_line(std::string_view prompt, const Waiting& waiting);

    void add_history(std::string_view line) { machine_.add_history(line); }

private:
    ReadOutcome edit(std::string_view prompt, const Waiting& waiting);

    void* input_;
    void* output_;
    KeyMachine machine_;
    KeyEvents events_;
    Screen screen_;
};

} // namespace lineedit
