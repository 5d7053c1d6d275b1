/*
 * Checks which lines the history keeps and which it drops.
 */
#include "lineedit/keys/history_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lineedit {
namespace {

std::vector<std::string> lines_of(const HistoryList& history) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < history.size(); ++i)
        lines.push_back(history[i]);
    return lines;
}

TEST(HistoryList, RecordsAllButEmptyLinesAndRepeatsOfTheLatest) {
    HistoryList history;
    // The second "help" is dropped because the skipped empty line leaves the first as the latest
    // entry; the one after "quit" stays.
    for (const char* line : {"help", "", "help", "quit", "help", "  ", "  "})
        history.add(line);
    EXPECT_EQ(lines_of(history), (std::vector<std::string>{"help", "quit", "help", "  "}));
}

TEST(HistoryList, DropsTheOldestBeyondTheCapacity) {
    HistoryList history;
    // One line more than the capacity, so "1" goes and "2" becomes the oldest.
    for (int i = 1; i <= 101; ++i)
        history.add(std::to_string(i));
    ASSERT_EQ(history.size(), 100u);
    EXPECT_EQ(history[0], "2");
    EXPECT_EQ(history[99], "101");
}

} // namespace
} // namespace lineedit
