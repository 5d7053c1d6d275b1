/*
 * Keeps the killed texts and the index from which a row of pops goes on; yank and pop read the
 * deque without a check, so callers must first see that it is not empty.
 */
#include "lineedit/keys/kill_ring.h"

namespace lineedit {

void KillRing::kill(std::string taken, bool joins, bool in_front) {
    if (joins && !texts_.empty()) {
        std::string& newest = texts_.front();
        newest = in_front ? taken + newest : newest + taken;
        return;
    }
    texts_.push_front(std::move(taken));
    if (texts_.size() > capacity)
        texts_.pop_back();
}

const std::string& KillRing::yank() {
    yanked_ = 0;
    return texts_.front();
}

const std::string& KillRing::pop() {
    // With three texts the index goes 0, 1, 2 and back to 0.
    yanked_ = (yanked_ + 1) % texts_.size();
    return texts_[yanked_];
}

} // namespace lineedit
