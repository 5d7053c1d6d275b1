/*
 * Checks the digit values at the edges of the three accepted ranges and the rejection of other
 * bytes.
 */
#include "text/hex_digit.h"

#include <gtest/gtest.h>

namespace {

// '\xc1' and '\xe6' are 'A' and 'f' with the high bit set, so dropping that bit would wrongly
// accept them.
TEST(HexDigit, DigitsOfEitherCaseAndNothingBesideThem) {
    struct Case {
        char c;
        int value;
    };
    // Each range's bounds and the bytes just outside them.
    const Case cases[] = {
        {'0', 0},  {'9', 9},  {'a', 10},  {'f', 15},    {'A', 10},    {'F', 15},
        {'/', -1}, {':', -1}, {'`', -1},  {'g', -1},    {'@', -1},    {'G', -1},
        {' ', -1}, {'x', -1}, {'\0', -1}, {'\xc1', -1}, {'\xe6', -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::hex_digit_value(c.c), c.value) << int(c.c);
}

} // namespace
