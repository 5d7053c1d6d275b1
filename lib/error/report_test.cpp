/*
 * Compares error reports with their exact expected layout, and checks that TRY hands a failure up
 * through a calling function unchanged.
 */
#include "error/report.h"

#include <gtest/gtest.h>

namespace error {
namespace {

struct Case {
    // Printed when a case fails, to tell the rows apart.
    const char* name;
    Error error;
    std::string expected;
};

TEST(ReportForm, LaysOutMessageAndCauses) {
    std::vector<std::string> eleven;
    std::string eleven_text = "M\n\nCaused by:";
    for (int i = 0; i < 11; ++i) {
        eleven.push_back("c" + std::to_string(i));
        // Numbers are right-aligned in five columns, so 9 follows four spaces and 10 follows
        // three, which keeps the colons in line.
        eleven_text +=
            (i < 10 ? "\n    " : "\n   ") + std::to_string(i) + ": c" + std::to_string(i);
    }
    const Case cases[] = {
        {"no causes", {"M", {}}, "M"},
        {"message with a line break", {"M1\nM2", {}}, "M1\nM2"},
        {"one cause", {"M", {"C0"}}, "M\n\nCaused by:\n    C0"},
        {"two causes", {"M", {"C0", "C1"}}, "M\n\nCaused by:\n    0: C0\n    1: C1"},
        {"eleven causes", {"M", eleven}, eleven_text},
        {"two-line cause among two",
         {"M", {"a\nb", "c"}},
         "M\n\nCaused by:\n    0: a\n       b\n    1: c"},
        {"two-line only cause", {"M", {"a\nb"}}, "M\n\nCaused by:\n    a\n    b"},
        {"empty last line is indented",
         {"M", {"a\n", "c"}},
         "M\n\nCaused by:\n    0: a\n       \n    1: c"},
        {"message break stays unindented", {"M1\nM2", {"C"}}, "M1\nM2\n\nCaused by:\n    C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report_form(c.error), c.expected) << c.name;
}

// Fails on odd values, negative ones included, since -3 % 2 is -1 and so counts as true.
Result<int> half(int value) {
    if (value % 2)
        return fail("odd", {"value " + std::to_string(value)});
    return value / 2;
}

// Either step can fail: 8 goes through 4 to 2, while 6 gives 3, on which the second `half` fails.
Result<int> quarter(int value) {
    int h = TRY(half(value));
    return TRY(half(h));
}

TEST(Try, PropagatesTheErrorUnchanged) {
    EXPECT_EQ(quarter(8).value(), 2);
    ASSERT_FALSE(quarter(6).has_value());
    // The cause names 3, the value that failed, not the 6 passed in; `quarter` adds nothing of its
    // own.
    EXPECT_EQ(quarter(6).error(), (Error{"odd", {"value 3"}}));
}

} // namespace
} // namespace error
