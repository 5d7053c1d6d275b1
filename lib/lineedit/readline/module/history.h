#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace lineedit {

// Readline's history list, holding at most `capacity` lines in memory. Readline keeps one
// list per process; an instance empties it when it is created and again when destroyed.
class History {
public:
    static constexpr int capacity = 100;

    History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;
    ~History();

    // Skips an empty line and a repeat of the most recent entry.
    void add(std::string_view line);

    // Runs `read_inputrc` with the list set aside, and puts this capacity back after it:
    // Readline applies a history-size of the user's inputrc at once, dropping the oldest
    // entries.
    void keep_through(const std::function<void()>& read_inputrc);

    // Puts back the recorded text of entries that were recalled and edited. Readline keeps
    // such edits in the list until a line is accepted, and reverts only the entries before
    // the one shown.
    void discard_edits();

private:
    std::deque<std::string> lines_; // as recorded, oldest first
};

} // namespace lineedit
