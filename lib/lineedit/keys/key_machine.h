#pragma once

#include "lineedit/editor.h"
#include "lineedit/keys/key.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lineedit {

// What one key did: the line as it is now, and what the console has to do about it.
struct Reaction {
    std::string text;
    std::size_t cursor = 0; // a byte offset into the text
    // During a reverse search, what is shown before the line instead of the prompt.
    std::optional<std::string> search_prompt;
    bool redraw = false;       // the text, the cursor or the prompt changed
    bool bell = false;         // the key could do nothing
    bool clear_screen = false; // the screen is cleared and the line drawn at its top
    // Line, Interrupted or EndOfInput once the read is over; never ReadFailure.
    std::optional<ReadOutcome> ending;
};

struct KeyMachineState;

// The editing of one line after another by keys, with Emacs-style bindings, a kill ring
// with yank-pop, undo, a history of 100 lines, a reverse incremental search and circular Tab
// completion. It knows no console: a backend feeds it keys and shows what each reaction says.
class KeyMachine {
public:
    explicit KeyMachine(Completer completer);
    KeyMachine(KeyMachine&&) noexcept;
    KeyMachine& operator=(KeyMachine&&) noexcept;
    ~KeyMachine();

    // Begins reading a line: an empty one, the history walk at its end, nothing searched or
    // completed. The machine begins with one; after a reaction with an ending, the backend
    // calls it before the next read.
    void start_line();

    Reaction press(Key key);

    // An empty line, or a line equal to the most recent entry, is not recorded; beyond 100
    // entries the oldest one is dropped. Lines recorded during a read are recalled from the
    // next one on.
    void add_history(std::string_view line);

private:
    std::unique_ptr<KeyMachineState> state_;
};

} // namespace lineedit
