#include "text/ascii_case.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCase, OnlyAsciiLettersFoldTogether) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"Content-Length", "content-length", true},
        {"%2E%2e", "%2e%2E", true},
        {"", "", true},
        {"AZ", "az", true},
        // the bytes next to the letters, and the Latin-1 and UTF-8 forms of letters
        {"@[", "`{", false},
        {"\xc9", "\xe9", false},
        {"\xc3\x89", "\xc3\xa9", false},
        {"length", "lengths", false},
        {"lengths", "length", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::ascii_iequals(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(text::ascii_iequals(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

TEST(AsciiCase, CodePointsLowerOnlyFromAToZ) {
    struct Case {
        char32_t in, out;
    };
    const Case cases[] = {
        {U'A', U'a'},           {U'Z', U'z'}, {U'a', U'a'},
        {U'@', U'@'},           {U'[', U'['}, {U'\u00C9', U'\u00C9'}, // Latin-1
        {U'\uFF21', U'\uFF21'},                                       // fullwidth A
        {U'\x141', U'\x141'}, // 'A' + 0x100: only the low byte is a letter's
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::ascii_lower(c.in), c.out) << std::uint32_t(c.in);
}

} // namespace
