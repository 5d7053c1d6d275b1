/*
 * Tests the generated completion scripts by handing them to real shells. bash and fish are asked
 * what they would offer for a given command line, while zsh only parses its script. The fish and
 * zsh tests are skipped where their shell is not installed; the bash test has no such check.
 */
#include "completion_scripts.h"
#include "test_doc.h"

#include <gtest/gtest.h>

namespace {

using docs::test::TempFile;

// What the bash script offers for the words typed so far (in sh syntax); the last word is the
// one completed.
std::string bash_offers(const TempFile& script, const std::string& words) {
    // The script's path arrives as $0 and the typed words as $@, so the COMP_ variables can be
    // filled in by hand as bash does on Tab. The words are spliced in unquoted: the outer sh
    // splits them, and '' becomes an empty last word.
    docs::test::Run run = docs::test::run(
        "bash --norc --noprofile -c 'source \"$0\"; COMP_WORDS=(brew-tool \"$@\"); "
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _brew_tool; echo \"${COMPREPLY[*]}\"' " +
        script.path() + " " + words);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

TEST(BashCompletion, OffersWhatFitsTheWordsTypedSoFar) {
    TempFile script(docs::bash_completion(docs::test::tricky_doc()));
    // bash may split words at = and :, so a URL can arrive in pieces that still count as one
    // option value. No offer at all shows as a bare newline from echo.
    const std::pair<std::string, std::string> cases[] = {
        {"''", "pull-shot steam pour-over help\n"},
        {"p", "pull-shot pour-over\n"},
        {"-", "--url -h --help\n"},
        {"--url ''", "\n"},
        {"--url = ''", "\n"},
        {"--url http : //127.0.0.1 : 1 st", "steam\n"},
        {"--url x -", "-h --help\n"},
        {"steam ''", "\n"},
        {"steam --", "--help\n"},
        {"help ''", "pull-shot steam pour-over\n"},
        {"x", "\n"},
    };
    for (const auto& [words, offers] : cases)
        EXPECT_EQ(bash_offers(script, words), offers) << words;
}

TEST(FishCompletion, OffersCommandsWithTheirAboutTexts) {
    if (!docs::test::have("fish"))
        GTEST_SKIP() << "fish is not installed";
    TempFile script(docs::fish_completion(docs::test::tricky_doc()));
    auto offers = [&](const std::string& line) {
        docs::test::Run run = docs::test::run("fish --no-config -c 'source $argv[1]; complete -C "
                                              "\"" +
                                              line + "\"' " + script.path());
        EXPECT_EQ(run.status, 0) << run.output;
        return run.output;
    };
    EXPECT_EQ(offers("brew-tool st"), "steam\tSteam 'the' milk \\ [hot]: now $HOME `x`\n");
    EXPECT_EQ(offers("brew-tool --url x po"), "pour-over\t.Pour slowly\n");
    EXPECT_EQ(offers("brew-tool help pu"), "pull-shot\tPull a shot\n");
    // With a command word already on the line, no further command is offered.
    EXPECT_EQ(offers("brew-tool steam pu"), "");
}

TEST(ZshCompletion, IsValidZsh) {
    if (!docs::test::have("zsh"))
        GTEST_SKIP() << "zsh is not installed";
    TempFile script(docs::zsh_completion(docs::test::tricky_doc()));
    // With -n zsh reads the script without running it.
    docs::test::Run run = docs::test::run("zsh -n " + script.path());
    EXPECT_EQ(run.status, 0) << run.output;
}

} // namespace
