#pragma once

#include "lineedit/editor.h"
#include "lineedit/keys/key_machine.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lineedit {

// What the keys of one batch left to show: each backend presses a batch of keys and draws
// once, so that pasted text is not drawn a character at a time.
struct Shown {
    std::string prompt;
    std::string text;
    std::size_t cursor = 0;
    bool redraw = false; // set by any key of the batch, cleared once drawn
    bool bell = false;   // likewise

    // Folds one key's reaction in, with `prompt` shown unless a search shows its own; the
    // reaction's ending, if the key ended the read. Clearing the screen is the backend's.
    std::optional<ReadOutcome> take(Reaction reaction, std::string_view prompt);

    // Shows on `screen`, either backend's, what the batch changed, and begins the next batch.
    template <class Screen>
    void draw(Screen& screen) {
        if (redraw)
            screen.show(prompt, text, cursor);
        if (bell)
            screen.bell();
        redraw = bell = false;
    }
};

} // namespace lineedit
