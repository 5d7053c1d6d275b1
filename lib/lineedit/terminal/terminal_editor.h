#pragma once

#include "lineedit/editor.h"
#include "lineedit/keys/key_machine.h"
#include "lineedit/shown.h"
#include "lineedit/terminal/key_decoder.h"
#include "lineedit/terminal/screen.h"
#include "lineedit/terminal/signal_pipe.h"
#include "lineedit/waiting.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace lineedit {

class EditingModes;

// Edits lines on a terminal from the bytes its keys send: the key machine's bindings, history
// and completion, drawn on the terminal. While a line is read the terminal is in the editor's
// modes (EditingModes) and the signals that concern it are caught (SignalPipe); at every other
// time both are as the editor found them. Keys typed ahead, or pasted with the line ends in
// them, stay for the next read.
class TerminalEditor {
public:
    // `input` and `output` are the terminal's descriptors, which are not closed; `signals`
    // must outlive the editor.
    TerminalEditor(int input, int output, bool output_follows, Completer completer,
                   SignalPipe& signals);

    // `waiting` runs whenever it is due while no key has come.
    ReadOutcome read_line(std::string_view prompt, const Waiting& waiting);

    void add_history(std::string_view line) { machine_.add_history(line); }

private:
    ReadOutcome edit(std::string_view prompt, const Waiting& waiting, EditingModes& modes);
    std::optional<ReadOutcome> press_keys(std::string_view prompt, Shown& shown,
                                          EditingModes& modes);
    // Waits for bytes or signals and acts on them; an ending when the read is over.
    std::optional<ReadOutcome> await_keys(const Waiting& waiting, Shown& shown,
                                          EditingModes& modes);
    // Ctrl-Z or SIGTSTP: the terminal as it was, the process stopped, and once it continues
    // the editor's modes and the line again, below what was shown (`left` when the line was
    // already left).
    void suspend(Shown& shown, EditingModes& modes);
    void resume(Shown& shown, EditingModes& modes, bool left);

    int input_;
    KeyMachine machine_;
    KeyDecoder decoder_;
    Screen screen_;
    SignalPipe& signals_;
    std::vector<Key> keys_; // decoded and not yet pressed, from `next_` on
    std::size_t next_ = 0;
};

} // namespace lineedit
