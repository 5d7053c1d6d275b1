/*
 * Tests split() with tables of lines and the words expected, one table for each group of quoting
 * rules, and then quote() through split(): whatever the word, quoting and splitting must give back
 * that word alone.
 */
#include "shellwords/split.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    std::string line;
    Words words;
};

// GoogleTest finds this by argument type and prints a failing case with it; the brackets make
// blanks at either end visible.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << '[' << c.line << ']';
}

class SplitWords : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitWords, GivesTheWords) {
    auto words = shellwords::split(GetParam().line);
    // Stops here on failure, as there are no words to dereference below.
    ASSERT_TRUE(words.has_value()) << words.error().message;
    EXPECT_EQ(*words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Blanks, SplitWords,
                         testing::Values(SplitCase{"", {}}, SplitCase{" \t\n ", {}},
                                         SplitCase{"peer-id", {"peer-id"}},
                                         SplitCase{"  a \t b\nc  ", {"a", "b", "c"}}));

// A closing quote does not end the word, so adjoining pieces make one, and '' alone makes an empty
// word.
INSTANTIATE_TEST_SUITE_P(
    Quotes, SplitWords,
    testing::Values(SplitCase{"'peer-id'", {"peer-id"}}, SplitCase{"\"peer-id\"", {"peer-id"}},
                    SplitCase{"'a b' c", {"a b", "c"}}, SplitCase{"'\\n \\' x", {"\\n \\", "x"}},
                    SplitCase{"'a\"b'", {"a\"b"}}, SplitCase{"\"a'b\"", {"a'b"}},
                    SplitCase{"''", {""}}, SplitCase{"\"\"", {""}},
                    SplitCase{"a '' b", {"a", "", "b"}}, SplitCase{"a'b'\"c\"d", {"abcd"}},
                    SplitCase{"''a", {"a"}}, SplitCase{"'a\nb'", {"a\nb"}}));

// Before other characters the backslash stays, as in \a, while a backslash and line feed both
// vanish. In "a\\" the second backslash is the escaped one, so the quote after it closes.
INSTANTIATE_TEST_SUITE_P(BackslashInDoubleQuotes, SplitWords,
                         testing::Values(SplitCase{R"("\$\`\"\\")", {R"($`"\)"}},
                                         SplitCase{R"("\a\n\ ")", {R"(\a\n\ )"}},
                                         SplitCase{"\"a\\\nb\"", {"ab"}},
                                         SplitCase{R"("a\\" b)", {"a\\", "b"}},
                                         SplitCase{R"("a\"b" c)", {"a\"b", "c"}}));

// A joined line end between words must not leave an empty word, and a backslash that ends the line
// is kept as a character.
INSTANTIATE_TEST_SUITE_P(BackslashOutsideQuotes, SplitWords,
                         testing::Values(SplitCase{R"(a\ b)", {"a b"}},
                                         SplitCase{R"(\'\"\\)", {R"('"\)"}},
                                         SplitCase{R"(\a)", {"a"}}, SplitCase{"a\\\nb", {"ab"}},
                                         SplitCase{"a \\\n b", {"a", "b"}}, SplitCase{"\\\n", {}},
                                         SplitCase{R"(a\)", {"a\\"}},
                                         SplitCase{R"(a \)", {"a", "\\"}},
                                         SplitCase{R"(\#a)", {"#a"}}, SplitCase{R"(\ )", {" "}}));

// # counts only where a word could start: after 'a' the word is still open, so #b joins it. A
// quote inside a comment opens nothing.
INSTANTIATE_TEST_SUITE_P(Comments, SplitWords,
                         testing::Values(SplitCase{"# peer-id", {}}, SplitCase{"a #b c", {"a"}},
                                         SplitCase{"a#b", {"a#b"}}, SplitCase{"'a'#b", {"a#b"}},
                                         SplitCase{"'#a'", {"#a"}}, SplitCase{"a # 'b", {"a"}},
                                         SplitCase{"a #b\nc", {"a", "c"}}));

TEST(Split, FailsOnAQuoteLeftOpen) {
    // The fourth line's last quote is escaped and the fifth ends just after a backslash, so both
    // are still inside double quotes.
    for (std::string_view line : {"'", "\"peer-id", "a 'b c", "\"a\\\"", "\"a\\", "x\"y\"\""}) {
        auto words = shellwords::split(line);
        ASSERT_FALSE(words.has_value()) << line;
        EXPECT_EQ(words.error().message, "missing closing quote");
    }
}

TEST(Quote, LeavesPlainWordsAlone) {
    EXPECT_EQ(shellwords::quote("monero-balance"), "monero-balance");
    EXPECT_EQ(shellwords::quote("a b"), "'a b'");
    // An empty word needs its quotes, since split() finds no word in an empty text.
    EXPECT_EQ(shellwords::quote(""), "''");
    EXPECT_EQ(shellwords::quote("it's"), R"('it'\''s')");
}

// A failed ASSERT returns from this function only, so the caller goes on to its next word.
void expect_round_trip(const std::string& word) {
    auto words = shellwords::split(shellwords::quote(word));
    ASSERT_TRUE(words.has_value()) << shellwords::quote(word);
    EXPECT_EQ(*words, Words{word}) << shellwords::quote(word);
}

TEST(Quote, SplitGivesTheWordBack) {
    for (const std::string& word :
         std::vector<std::string>{"", " ", "#", "#a", "a#", "'", "''", "\"", "\\", "\\\n", "\n",
                                  "\t", "$HOME", "`x`", "a'b\"c\\d", std::string("nul\0byte", 8)})
        expect_round_trip(word);
}

TEST(Quote, SplitGivesRandomWordsBack) {
    // The fixed seed makes a failing word come up again on the next run.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string alphabet = " \t\n'\"\\#$`a-";
    // Both bounds are inclusive, hence the - 1.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 2000; ++i) {
        std::string word;
        // Odd rounds draw mostly from characters that split() treats specially, to make them meet
        // often; even rounds draw from all 256 byte values, NUL included.
        for (int n = length(random); n > 0; --n)
            word += i % 2 ? alphabet[pick(random)] : static_cast<char>(byte(random));
        expect_round_trip(word);
    }
}

} // namespace
