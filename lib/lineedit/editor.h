#pragma once

#include "error/error.h"
#include "lineedit/waiting.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lineedit {

// The ways reading one line can end.
struct Line {
    std::string text; // without its line end
};
struct Interrupted {}; // Ctrl-C while the line was edited; the text is dropped
struct EndOfInput {};  // Ctrl-D on an empty line, or the end of redirected input
struct ReadFailure {
    std::string description; // names the kind of failure, e.g. a read error
};
using ReadOutcome = std::variant<Line, Interrupted, EndOfInput, ReadFailure>;

// What Tab offers: the candidates replace the text from `start` up to the cursor, one at a
// time; after the last one the typed text comes back.
struct Completion {
    std::size_t start = 0;
    std::vector<std::string> candidates;
};
// Called with the whole line being edited and the cursor as a byte offset into it.
using Completer = std::function<Completion(std::string_view line, std::size_t cursor)>;

// How an editor reads its lines; fixed when it is created.
enum class Mode {
    Editing,       // standard input is a terminal (a console) that the editor can drive
    PromptedLines, // a terminal of a type it cannot drive: the prompt, then a plain line
    PlainLines,    // standard input is no terminal: plain lines, no prompt
};

// The program's own line editor, the same on every platform: the key machine's Emacs-style
// bindings, a reverse search, circular Tab completion and an in-memory history of 100 lines
// that is never loaded or saved. It reads no configuration file.
//
// Standard input decides the mode. A terminal (a console) that the editor can drive is edited
// on, drawn on that terminal itself even when standard output is redirected, so that nothing
// typed or cancelled lands in the output; a terminal of a type it cannot drive, or whose modes
// it cannot set, gets the prompt on standard output and is read a plain line at a time; any
// other input is read as plain lines without a prompt.
//
// The signals and modes of the terminal are process-wide, so only one Editor may exist at a
// time; create() may fail while another one is alive. An Editor belongs to the thread that reads
// with it. While a line is read the terminal is in the editor's modes and Ctrl-C is a key;
// the terminal is back in its normal mode whenever read_line() returns, also when the process
// is ended by a signal while a line is edited, and an interrupt at any other time keeps its
// usual effect. On a terminal with job control, Ctrl-Z while a line is edited stops the process
// as it stops any program there, and the line is drawn again once it continues.
class Editor {
public:
    // `waiting` runs whenever it is due while a line is awaited, in every mode.
    static error::Result<Editor> create(Completer completer, Waiting waiting = {});

    Editor(Editor&&) noexcept;
    Editor& operator=(Editor&&) noexcept;
    ~Editor();

    // Shows the prompt (except in PlainLines mode) and reads one line.
    ReadOutcome read_line(std::string_view prompt);

    // Records a line for recall with the arrow keys. An empty line, or a line equal to the
    // most recent entry, is not recorded; beyond 100 entries the oldest one is dropped.
    void add_history(std::string_view line);

    Mode mode() const;

private:
    struct State;
    explicit Editor(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

} // namespace lineedit
