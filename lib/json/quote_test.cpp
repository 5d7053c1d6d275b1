/*
 * Checks json::quoted on a table of inputs, from plain text through short escapes, control and
 * invisible characters, and printable non-ASCII text, to a stray byte and the empty string.
 */
#include "json/quote.h"

#include <gtest/gtest.h>

namespace {

using namespace std::literals;

TEST(Quoted, EscapesWhatWouldBreakOrHideInALine) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"Method not found", R"("Method not found")"},
        {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
        {"a\tb\rc\nd\0e"s, R"("a\tb\rc\nd\0e")"},
        {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
        {"\xc2\x85 \xe2\x80\x8b \xef\xbb\xbf", R"("\u{85} \u{200b} \u{feff}")"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
        {"bad \xff byte", R"("bad \x{ff} byte")"},
        {"", R"("")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(json::quoted(c.text), c.quoted);
}

} // namespace
