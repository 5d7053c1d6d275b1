#include "unicode/whitespace.h"

#include <gtest/gtest.h>

namespace unicode {
namespace {

TEST(Whitespace, TrimsUnicodeSpaceAtBothEnds) {
    struct Case {
        std::string_view text, trimmed;
    };
    const Case cases[] = {
        {"  quit  ", "quit"},
        {"\t\r\nquit\v\f", "quit"},
        {"\u00a0quit\u3000", "quit"},
        {"\u2028\u2029 a b \u205f", "a b"},
        {"\u00e9", "\u00e9"},             // a letter that shares its lead byte with no space
        {"quit\xe2\x80", "quit\xe2\x80"}, // a truncated character is no space
        {"   ", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
}

TEST(Whitespace, SplitsAtRunsOfSpace) {
    using Words = std::vector<std::string_view>;
    EXPECT_EQ(split_whitespace("  peer-id  "), Words{"peer-id"});
    EXPECT_EQ(split_whitespace("a\t b\u00a0c"), (Words{"a", "b", "c"}));
    EXPECT_EQ(split_whitespace(" \u3000 "), Words{});
}

} // namespace
} // namespace unicode
