#pragma once

#include "lineedit/editor.h"
#include "lineedit/waiting.h"

#include <string>

namespace lineedit {

// Reads the lines that a console edits itself (its line input mode) as UTF-8, without their
// line ends. Ctrl-C while a line is read gives Interrupted; at any other time it keeps the
// console's default effect, which ends the process. A line that begins with Ctrl-Z, or that
// is Ctrl-D alone, gives EndOfInput: the console's own ways of saying that input ends.
class ConsoleLines {
public:
    // `input` is a console input HANDLE, which is not closed.
    explicit ConsoleLines(void* input) : input_(input) {}

    // `waiting` runs whenever it is due while no key has been typed.
    ReadOutcome read_line(const Waiting* waiting = nullptr);

private:
    void await_key(const Waiting& waiting) const;

    void* input_;
    std::u16string pending_; // read past the last line end
};

} // namespace lineedit
