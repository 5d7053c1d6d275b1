/*
 * Appends lines for recall, making room at the front first so the size never exceeds capacity.
 */
#include "lineedit/keys/history_list.h"

namespace lineedit {

void HistoryList::add(std::string_view line) {
    if (line.empty() || (!lines_.empty() && lines_.back() == line))
        return;
    if (lines_.size() == capacity)
        lines_.pop_front();
    lines_.emplace_back(line);
}

} // namespace lineedit
