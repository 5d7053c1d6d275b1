/*
 * Runs one table of texts through all three quoting functions and compares each result with its
 * own column.
 */
#include "quoting.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string_view text;
    std::string_view roff_text;
    std::string_view roff_literal;
    std::string_view fish;
};

TEST(Quoting, EachLanguageKeepsItsSpecialCharactersLiteral) {
    // C++ doubles the backslashes once more: "a\\eb" is a\eb. A line break turns into a blank for
    // roff but stays as it is for fish.
    const Case cases[] = {
        {"peer-id", "peer-id", "peer\\-id", "'peer-id'"},
        {".x", "\\&.x", "\\&.x", "'.x'"},
        {"'x", "\\&'x", "\\&'x", "'\\'x'"},
        {"a\\b", "a\\eb", "a\\eb", "'a\\\\b'"},
        {"it's", "it's", "it's", "'it\\'s'"},
        {"two\nlines", "two lines", "two lines", "'two\nlines'"},
        {"", "", "", "''"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(docs::roff_text(c.text), c.roff_text) << c.text;
        EXPECT_EQ(docs::roff_literal(c.text), c.roff_literal) << c.text;
        EXPECT_EQ(docs::fish_quoted(c.text), c.fish) << c.text;
    }
}

} // namespace
