#pragma once

#include "lineedit/keys/line_buffer.h"

#include <cstddef>
#include <deque>

namespace lineedit {

// The states of the line shown before each change to it, for undo: a run of typed characters
// is one change, every other key that changes the text another. It keeps the last 100.
class UndoList {
public:
    // Records the line as it was before a change; `typing` when the change typed a character.
    void changed(const LineBuffer& before, bool typing);
    // Any key that is no typing ends a run of typed characters.
    void end_typing() { typing_ = false; }
    bool empty() const { return states_.empty(); }
    // The state before the last change, which is forgotten.
    LineBuffer undo();
    void clear();

private:
    static constexpr std::size_t capacity = 100;
    std::deque<LineBuffer> states_;
    bool typing_ = false;
};

} // namespace lineedit
