#include "cli/utf8.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(Utf8, IllFormedSubsequencesBecomeOneReplacementEach) {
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
        EXPECT_EQ(valid_utf8(c.text), well_formed) << c.text;
        EXPECT_EQ(lossy_utf8(c.text), well_formed ? c.text : c.shown) << c.text;
    }
}

} // namespace
} // namespace cli
