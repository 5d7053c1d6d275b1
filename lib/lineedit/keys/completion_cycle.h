#pragma once

#include "lineedit/editor.h"
#include "lineedit/keys/line_buffer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lineedit {

// Circular completion: the first Tab replaces the text from the completion's start up to the
// cursor with the first candidate, each further Tab with the next one, and after the last
// one the text comes back as it was typed. The text after the cursor is never touched.
class CompletionCycle {
public:
    // The next step of the cycle, or its beginning through `completer`; false when the
    // completer offers nothing, and the line stays as it is.
    bool tab(const Completer& completer, LineBuffer& line);
    // Any key but Tab ends the cycle, keeping the candidate shown.
    void end() { candidates_.clear(); }

private:
    std::size_t start_ = 0;
    std::string typed_;
    std::vector<std::string> candidates_; // empty: no cycle
    std::size_t shown_ = 0;               // candidates_.size(): the typed text
};

} // namespace lineedit
