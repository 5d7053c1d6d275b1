/*
 * Stacks copies of the line, merging consecutive typed changes into the state saved before the
 * first.
 */
#include "lineedit/keys/undo_list.h"

namespace lineedit {

void UndoList::changed(const LineBuffer& before, bool typing) {
    if (!(typing && typing_)) {
        states_.push_back(before);
        if (states_.size() > capacity)
            states_.pop_front();
    }
    typing_ = typing;
}

// Must not be called when empty() is true.
LineBuffer UndoList::undo() {
    LineBuffer before = std::move(states_.back());
    states_.pop_back();
    typing_ = false;
    return before;
}

void UndoList::clear() {
    states_.clear();
    typing_ = false;
}

} // namespace lineedit
