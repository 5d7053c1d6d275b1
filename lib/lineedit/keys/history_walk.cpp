/*
 * Walks through a copy of the history made for each read.
 */
#include "lineedit/keys/history_walk.h"

namespace lineedit {

void HistoryWalk::start(const HistoryList& history) {
    lines_.clear();
    for (std::size_t i = 0; i < history.size(); ++i)
        lines_.push_back(history[i]);
    lines_.emplace_back();
    position_ = lines_.size() - 1;
}

const std::string& HistoryWalk::go(std::size_t index) {
    // keep() writes at position_, so edits of the current line must be kept before this moves it.
    position_ = index;
    return lines_[index];
}

} // namespace lineedit
