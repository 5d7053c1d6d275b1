/*
 * Checks widths through the generated tables, so a change in the table generator or its data shows
 * here too.
 */
#include "unicode/char_width.h"

#include <gtest/gtest.h>

namespace unicode {
namespace {

TEST(CharWidth, FromTheUnicodeTables) {
    struct Case {
        char32_t c;
        int width;
    };
    // U+00AD takes a column although it is a format character. U+1100 begins a syllable and takes
    // two columns, while U+1160 joins it and takes none.
    const Case cases[] = {
        {U'a', 1},          {U'é', 1},          {U'\x07', 0},   {U'\x85', 0},   {U'\u0301', 0},
        {U'\u20DD', 0},     {U'\u200B', 0},     {U'\u00AD', 1}, {U'\u1160', 0}, {U'\u1100', 2},
        {U'日', 2},         {U'\uAC00', 2},     {U'\uFF21', 2}, {U'\uFF61', 1}, {U'\U0001F600', 2},
        {U'\U0002FFFD', 2}, {U'\U0010FFFF', 1}, {U'\u3099', 0}, {U'\u2329', 2}, {U'\u00A0', 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(char_width(c.c), c.width) << std::hex << unsigned(c.c);
}

} // namespace
} // namespace unicode
