#pragma once

#include "lineedit/keys/history_list.h"

#include <cstddef>
#include <string>
#include <vector>

namespace lineedit {

// The lines that Up, Down and the reverse search go through while one line is read: the
// history as it was when the read began, oldest first, then the line being typed. Edits
// of a recalled line stay with it until the read ends and never reach the history.
class HistoryWalk {
public:
    // Begins a read: the position is the new, empty line.
    void start(const HistoryList& history);

    std::size_t size() const { return lines_.size(); }
    std::size_t position() const { return position_; }
    const std::string& line(std::size_t index) const { return lines_[index]; }

    // Records the text of the line at the position as it is edited now.
    void keep(std::string edited) { lines_[position_] = std::move(edited); }
    // Moves to another line and gives its text.
    const std::string& go(std::size_t index);

private:
    std::vector<std::string> lines_{std::string()};
    std::size_t position_ = 0;
};

} // namespace lineedit
