/*
 * Holds the exit status table against fixed numbers and against the README's table, so that a
 * change to one without the other fails the test.
 */
#include "exit_status.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The statuses of the README's table, in its order: the rows "| N | ... |" under its heading.
std::vector<int> readme_statuses() {
    const char* data = std::getenv("TEST_DATA_DIR");
    // A file that can't be opened gives no lines, and the empty result then fails the comparison.
    std::ifstream readme(std::string(data ? data : ".") + "/../../README.md");
    std::vector<int> statuses;
    bool in_table = false;
    for (std::string line; std::getline(readme, line);) {
        // Any other heading ends the table. In a row such as "| 101 | ..." the number starts at
        // index 2, and atoi stops at the space after it.
        if (line.starts_with("#"))
            in_table = line == "### Exit statuses";
        else if (in_table && line.starts_with("| ") &&
                 std::isdigit(static_cast<unsigned char>(line[2])))
            statuses.push_back(std::atoi(line.c_str() + 2));
    }
    return statuses;
}

TEST(ExitStatuses, TheReadmeListsEachOnce) {
    std::vector<int> table;
    for (const ExitStatusRow& row : exit_status_table())
        table.push_back(code(row.status));
    EXPECT_EQ(table, (std::vector<int>{0, 1, 2, 101}));
    EXPECT_EQ(readme_statuses(), table);
}

} // namespace
