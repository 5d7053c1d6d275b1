#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace lineedit {

// The lines kept for recall, in memory only, oldest first.
class HistoryList {
public:
    static constexpr std::size_t capacity = 100;

    // Skips an empty line and a repeat of the most recent entry; beyond the capacity the
    // oldest entry goes.
    void add(std::string_view line);

    std::size_t size() const { return lines_.size(); }
    const std::string& operator[](std::size_t index) const { return lines_[index]; }

private:
    std::deque<std::string> lines_;
};

} // namespace lineedit
