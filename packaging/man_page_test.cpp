/*
 * Renders the manual page with groff and checks what a reader would see rather than the roff
 * source. One test looks for the texts of a document full of special characters, the other takes
 * parts out of the grammar and checks that their traces are gone. The fixture skips both where
 * groff is not installed.
 */
#include "man_page.h"
#include "test_doc.h"

#include <gtest/gtest.h>

namespace {

using docs::test::TempFile;

// The page as a reader sees it: rendered without wrapping, emphasis or warnings suppressed.
docs::test::Run render(const docs::ProgramDoc& doc) {
    // The file must outlive the groff run, since its destructor removes it.
    TempFile page(docs::man_page(doc));
    return docs::test::run("groff -ww -mandoc -Tutf8 -P-cbou -rLL=300n " + page.path());
}

// Where `tag` starts a tagged paragraph, at `from` or later; a short tag shares its line.
size_t find_tag(const std::string& page, std::string_view tag, size_t from) {
    // A tag starts a line after seven blanks of indentation; the newline in the pattern rules out
    // matches further along a line.
    std::string start = "\n       " + std::string(tag);
    for (size_t at = page.find(start, from); at != std::string::npos;
         at = page.find(start, at + 1)) {
        // The tag must end here, so "steam" does not match "steamer". The end of the page counts
        // as a line end.
        char next = at + start.size() < page.size() ? page[at + start.size()] : '\n';
        if (next == '\n' || next == ' ')
            return at;
    }
    return std::string::npos;
}

class ManPage : public testing::Test {
protected:
    void SetUp() override {
        if (!docs::test::have("groff"))
            GTEST_SKIP() << "groff is not installed";
    }
};

TEST_F(ManPage, RendersEveryTextLiterallyAndWithoutWarnings) {
    docs::ProgramDoc doc = docs::test::tricky_doc();
    docs::test::Run page = render(doc);
    ASSERT_EQ(page.status, 0) << page.output;
    EXPECT_EQ(page.output.find("warning"), std::string::npos) << page.output;

    size_t previous = 0;
    for (const cli::Command& command : doc.grammar.commands) {
        size_t name = find_tag(page.output, command.name, previous);
        // Stopping here keeps npos from becoming the starting point of the next search.
        ASSERT_NE(name, std::string::npos) << command.name << " missing or out of order";
        EXPECT_NE(page.output.find(std::string(command.about), name), std::string::npos)
            << command.about;
        previous = name;
    }
    for (std::string_view text :
         {"brew-tool - Makes coffee", "help [COMMAND]", "--url URL",
          "The default is http://127.0.0.1:1.", "quit, :q",
          "brew-tool --url http://127.0.0.1:1 pull-shot", "brew-tool 1.2.3"})
        EXPECT_NE(page.output.find(text), std::string::npos) << text << "\n" << page.output;
}

TEST_F(ManPage, LeavesOutWhatTheGrammarDoesNotHave) {
    docs::ProgramDoc doc = docs::test::tricky_doc();
    // The OPTIONS section is written while either an option or the help flag remains, so both have
    // to go.
    doc.grammar.options.clear();
    doc.grammar.help_command = false;
    doc.grammar.help_flag = false;
    docs::test::Run page = render(doc);
    ASSERT_EQ(page.status, 0) << page.output;
    // The text sought is "help [COMMAND]" and not just "help", because the shell's own help word
    // still stands on the page.
    for (std::string_view text :
         {"--url URL", "The default is", "help [COMMAND]", "--help", "OPTIONS"})
        EXPECT_EQ(page.output.find(text), std::string::npos) << text << "\n" << page.output;
}

} // namespace
