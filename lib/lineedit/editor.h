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
    Editing,       // standard input is a terminal that the editor can drive
    PromptedLines, // a terminal of a type it cannot drive: the prompt, then a plain line
    PlainLines,    // standard input is no terminal: plain lines, no prompt
};

// A terminal line editor on GNU Readline with Emacs bindings, reverse search, circular Tab
// completion and an in-memory history of 100 lines that is never loaded or saved.
//
// The user's inputrc (INPUTRC, or ~/.inputrc) may choose other key bindings, vi mode or
// another bell style; Tab, the history's capacity and the way candidates are offered stay
// as above whatever it says, also when a key re-reads it. Readline rings its bell on
// standard error, so while it handles a key standard error is the terminal it draws on.
//
// Readline's state is process-wide, so only one Editor may exist at a time; create() fails
// while another one is alive. An Editor belongs to the thread that reads with it, and the
// program's other threads should block SIGINT, SIGTERM, SIGHUP and SIGWINCH, so that these
// signals reach the reading thread. SIGINT is caught only while a line is read, so that an
// interrupt at any other time keeps its usual effect. The terminal is back in its normal
// mode whenever read_line() returns, and when the process is ended by a signal while a line
// is being edited. In Editing mode a program that left LC_CTYPE at "C" gets the
// environment's character set (or C.UTF-8) while the Editor exists, so that typed UTF-8 is
// text to Readline rather than meta keys.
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
