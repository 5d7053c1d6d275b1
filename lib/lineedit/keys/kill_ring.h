#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace lineedit {

// The texts killed, the newest first, up to ten of them: Ctrl-Y yanks the newest, and each
// Alt-Y right after it takes the one before, round to the newest again.
class KillRing {
public:
    // A kill right after a kill (`joins`) adds to the newest text, in front of it when it took
    // what stood before the cursor; any other kill makes a new newest text.
    void kill(std::string taken, bool joins, bool in_front);

    bool empty() const { return texts_.empty(); }
    // The newest text, where a row of Alt-Y starts.
    const std::string& yank();
    // The text before the one yanked last.
    const std::string& pop();

private:
    static constexpr std::size_t capacity = 10;
    std::deque<std::string> texts_;
    std::size_t yanked_ = 0;
};

} // namespace lineedit
