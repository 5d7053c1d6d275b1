/*
 * Feeds UTF-16 to a Utf16Joiner one unit at a time, as it would arrive, and compares the code
 * points that come out, both in total and call by call.
 */
#include "unicode/utf16_joiner.h"

#include <gtest/gtest.h>

#include <string>

namespace unicode {
namespace {

TEST(Utf16Joiner, JoinsPairsAndReplacesLoneSurrogates) {
    struct Case {
        const char* name;
        std::u16string units;
        std::u32string joined; // with what flush() adds at the end
    };
    const Case cases[] = {
        {"plain units", u"aé日", U"aé日"},
        {"a pair", u"\U0001F600x", U"\U0001F600x"},
        {"a lone low surrogate", {char16_t(0xDC00), u'a'}, U"\uFFFDa"},
        {"a high surrogate before a unit", {char16_t(0xD83D), u'a'}, U"\uFFFDa"},
        {"two high surrogates, then a low",
         {char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         U"\uFFFD\U0001F600"},
        {"a high surrogate at the end", {u'a', char16_t(0xD83D)}, U"a\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Utf16Joiner joiner;
        std::u32string joined;
        for (char16_t unit : c.units)
            joined += joiner.feed(unit);
        // Without this flush a high surrogate at the end of the units would stay in the joiner and
        // its U+FFFD would be missing.
        joined += joiner.flush();
        EXPECT_EQ(joined, c.joined);
    }
}

TEST(Utf16Joiner, APairWaitsForItsSecondUnit) {
    Utf16Joiner joiner;
    EXPECT_EQ(joiner.feed(0xD83D), U"");
    EXPECT_EQ(joiner.feed(0xDE00), U"\U0001F600");
    // The completed pair must have cleared the waiting unit, or a stray U+FFFD would follow.
    EXPECT_EQ(joiner.flush(), U"");
}

} // namespace
} // namespace unicode
