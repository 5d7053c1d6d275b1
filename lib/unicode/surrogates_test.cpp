/*
 * Tests the surrogate predicates on both sides of each bound, then splits every code point from
 * U+10000 to U+10FFFF and joins it back.
 */
#include "unicode/surrogates.h"

#include <gtest/gtest.h>

namespace {

TEST(Surrogates, KindsEndAtTheirBounds) {
    struct Case {
        char32_t unit;
        bool high, low;
    };
    const Case cases[] = {
        {0xD7FF, false, false},  {0xD800, true, false}, {0xDBFF, true, false},
        {0xDC00, false, true},   {0xDFFF, false, true}, {0xE000, false, false},
        {0x1D800, false, false}, // a surrogate's low bits in a wider value
    };
    for (const Case& c : cases) {
        // The cast makes a failure print the unit as a number: since C++20 a narrow stream has no
        // inserter for char32_t.
        EXPECT_EQ(unicode::is_high_surrogate(c.unit), c.high) << std::uint32_t(c.unit);
        EXPECT_EQ(unicode::is_low_surrogate(c.unit), c.low) << std::uint32_t(c.unit);
        EXPECT_EQ(unicode::is_surrogate(c.unit), c.high || c.low) << std::uint32_t(c.unit);
    }
}

TEST(Surrogates, EverySupplementaryCharacterSplitsAndJoinsBack) {
    EXPECT_EQ(unicode::high_surrogate_of(0x10000), 0xD800);
    EXPECT_EQ(unicode::low_surrogate_of(0x10000), 0xDC00);
    // 0x1F600 less 0x10000 is 0xF600: its upper ten bits are 0x3D, giving D83D, and its lower ten
    // 0x200, giving DE00.
    EXPECT_EQ(unicode::high_surrogate_of(0x1F600), 0xD83D); // an emoji as UTF-16 writes it
    EXPECT_EQ(unicode::low_surrogate_of(0x1F600), 0xDE00);
    EXPECT_EQ(unicode::high_surrogate_of(0x10FFFF), 0xDBFF);
    EXPECT_EQ(unicode::low_surrogate_of(0x10FFFF), 0xDFFF);
    for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
        const char16_t high = unicode::high_surrogate_of(c), low = unicode::low_surrogate_of(c);
        ASSERT_TRUE(unicode::is_high_surrogate(high)) << std::uint32_t(c);
        ASSERT_TRUE(unicode::is_low_surrogate(low)) << std::uint32_t(c);
        ASSERT_EQ(unicode::joined_surrogates(high, low), c);
    }
}

} // namespace
