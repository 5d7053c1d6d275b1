#include "lineedit/word_start.h"

#include <gtest/gtest.h>

namespace {

using Candidates = std::vector<std::string>;

TEST(FitToWordStart, KeepsCandidatesForTheSameStart) {
    EXPECT_EQ(lineedit::fit_to_word_start({2, {"help", "he"}}, "  he", 2, 4),
              (Candidates{"help", "he"}));
}

TEST(FitToWordStart, CutsTheTextBeforeReadlinesWord) {
    // The completer's word is "a b"; Readline's is "b".
    EXPECT_EQ(lineedit::fit_to_word_start({0, {"a bc", "a bd", "x bc"}}, "a b", 2, 3),
              (Candidates{"bc", "bd"}));
}

TEST(FitToWordStart, AddsTheTextBeforeTheCompletersWord) {
    // The completer's word starts after "--opt=", Readline's at the dash.
    EXPECT_EQ(lineedit::fit_to_word_start({6, {"one", "two"}}, "--opt=o", 0, 7),
              (Candidates{"--opt=one", "--opt=two"}));
}

TEST(FitToWordStart, DropsAStartPastTheCursor) {
    EXPECT_EQ(lineedit::fit_to_word_start({5, {"x"}}, "abcdef", 0, 3), Candidates{});
}

} // namespace
