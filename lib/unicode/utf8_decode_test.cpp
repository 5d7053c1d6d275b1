#include "unicode/utf8_decode.h"

#include <gtest/gtest.h>

namespace unicode {
namespace {

TEST(DecodeUtf8, TakesTheFirstCharacterOrTellsWhereItBreaks) {
    struct Case {
        std::string_view text;
        char32_t code_point; // when well formed
        std::size_t length;  // when well formed: bytes taken; else where it breaks
        bool valid;
    };
    const Case cases[] = {
        {"a\xff", U'a', 1, true},
        {"\x7f", 0x7F, 1, true},
        {"\xc2\x80z", 0x80, 2, true},
        {"\xdf\xbf", 0x7FF, 2, true},
        {"\xe0\xa0\x80", 0x800, 3, true},
        {"\xed\x9f\xbf", 0xD7FF, 3, true},
        {"\xee\x80\x80", 0xE000, 3, true},
        {"\xef\xbf\xbf", 0xFFFF, 3, true},
        {"\xf0\x90\x80\x80", 0x10000, 4, true},
        {"\xf0\x9f\x98\x80!", 0x1F600, 4, true},
        {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
        {"", 0, 0, false},
        // bytes that start nothing: continuations, C0 and C1 (always overlong), F5..FF
        {"\x80", 0, 0, false},
        {"\xbf", 0, 0, false},
        {"\xc0\x80", 0, 0, false},
        {"\xc1\xbf", 0, 0, false},
        {"\xf5\x80\x80\x80", 0, 0, false},
        {"\xf8\x90\x80\x80", 0, 0, false},
        {"\xff", 0, 0, false},
        // overlong, surrogate and too large: refused at the second byte
        {"\xe0\x9f\xbf", 0, 1, false},
        {"\xed\xa0\x80", 0, 1, false},
        {"\xf0\x8f\xbf\xbf", 0, 1, false},
        {"\xf4\x90\x80\x80", 0, 1, false},
        // a continuation missing: where a byte breaks it, or where the text ends
        {"\xc3z", 0, 1, false},
        {"\xe2\x82z", 0, 2, false},
        {"\xf0\x9f\x98\xe2", 0, 3, false},
        {"\xc3", 0, 1, false},
        {"\xe2\x82", 0, 2, false},
        {"\xf0\x9f\x98", 0, 3, false},
    };
    for (const Case& c : cases) {
        const auto decoded = decode_utf8(c.text);
        ASSERT_EQ(decoded.has_value(), c.valid) << testing::PrintToString(c.text);
        if (c.valid) {
            EXPECT_EQ(decoded->code_point, c.code_point) << testing::PrintToString(c.text);
            EXPECT_EQ(decoded->length, c.length) << testing::PrintToString(c.text);
        } else {
            EXPECT_EQ(decoded.error().broken_at, c.length) << testing::PrintToString(c.text);
        }
    }
}

TEST(DecodeUtf8, IllFormedSubsequencesBecomeOneReplacementEach) {
    struct Case {
        std::string_view text;
        std::string_view shown; // empty when the text is well formed and shown as it is
    };
    const Case cases[] = {
        {"", ""},
        {"plain", ""},
        {"\u00e9\u4e2d\U0001F600\U0010FFFF\uFFFD", ""},
        {"\xff", "\uFFFD"},
        {"a\xc3", "a\uFFFD"},
        // A truncated sequence is one subpart; the byte that breaks it starts afresh.
        {"\xe2\x82", "\uFFFD"},
        {"\xe2\x82z", "\uFFFDz"},
        {"\xf0\x9f\x98\xe2\x82\xac", "\uFFFD\u20ac"},
        // Overlong forms, surrogates and values past U+10FFFF fail at their second byte.
        {"\xc0\xaf", "\uFFFD\uFFFD"},
        {"\xe0\x80\xaf", "\uFFFD\uFFFD\uFFFD"},
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xf5\x80", "\uFFFD\uFFFD"},
        {"\x80x", "\uFFFDx"},
    };
    for (const Case& c : cases) {
        const bool well_formed = c.shown.empty();
        EXPECT_EQ(valid_utf8(c.text), well_formed) << testing::PrintToString(c.text);
        EXPECT_EQ(lossy_utf8(c.text), well_formed ? c.text : c.shown)
            << testing::PrintToString(c.text);
    }
}

} // namespace
} // namespace unicode
