/*
 * Checks which shell lines become commands, which fail and with what report, and the exact text of
 * the help listing. Expected errors are built with the same cli::error_report that the parsing
 * code uses, so a change of layout there doesn't break these cases, while the help texts are
 * spelled out in full.
 */
#include "repl/parse.h"

#include "cli/help.h"

#include <gtest/gtest.h>

namespace {

// Shared by the failure cases that end in help and by the listing test, where it is the middle
// part.
const std::string shell_help =
    "\n"
    "Usage: <COMMAND>\n"
    "\n"
    "Commands:\n"
    "  check-connection     Check connection to TRELK server\n"
    "  bitcoin-balance      Get Bitcoin balance\n"
    "  bitcoin-seed         Get Bitcoin descriptor containing private keys\n"
    "  monero-balance       Get Monero balance\n"
    "  monero-address       Get Monero wallet address\n"
    "  monero-seed          Get Monero seed and restore height\n"
    "  multiaddresses       Get external multiaddresses\n"
    "  peer-id              Get peer ID\n"
    "  active-connections   Get active connection count\n"
    "  get-swaps            Get list of swaps\n"
    "  registration-status  Show rendezvous registration status\n"
    "  help                 Print this message or the help of the given subcommand(s)\n"
    "\n"
    "Options:\n"
    "  -h, --help  Print help\n";

// The parser's own layout is pinned by its tests; these pin the messages and usage lines.
std::string report(std::string_view message, std::string_view usage, std::string_view tip = {}) {
    return cli::error_report(message, usage, tip);
}

TEST(ParseLine, CommandLines) {
    struct Case {
        std::string_view line;
        Cmd cmd;
    };
    // Quotes are removed before parsing, and a quoted part joins the text next to it, so peer-'id'
    // is one word. Everything from the # on is dropped.
    const Case cases[] = {
        {"peer-id", Cmd::PeerId},
        {"'peer-id'", Cmd::PeerId},
        {"\"peer-id\"", Cmd::PeerId},
        {"peer-'id'", Cmd::PeerId},
        {"get-swaps # the rest is a comment", Cmd::GetSwaps},
        {"registration-status", Cmd::RegistrationStatus},
    };
    for (const Case& c : cases) {
        auto parsed = parse_line(c.line);
        ASSERT_TRUE(parsed) << c.line;
        EXPECT_EQ(parsed->cmd, c.cmd) << c.line;
    }
}

TEST(ParseLine, Failures) {
    struct Case {
        std::string_view line;
        // Empty when the line could not be split into words, which differs from a report with no
        // text.
        std::optional<std::string> report;
    };
    // An unclosed quote gives no report, as the parser is never reached. "quit now" is an unknown
    // command because the shell takes its exit words only when they are the whole line. The usage
    // part follows how far parsing got: "help foo get-swaps" fails at the top level, "help
    // get-swaps foo" below get-swaps. In "foo \xff" and "--help \xff" the first word decides the
    // answer, so the invalid byte is not reported. The lone comment leaves no words and so gets
    // the help text.
    const Case cases[] = {
        {"\"peer-id", std::nullopt},
        {"'peer-id", std::nullopt},
        {"foo", report("unrecognized subcommand 'foo'", "<COMMAND>")},
        {"PEER-ID", report("unrecognized subcommand 'PEER-ID'", "<COMMAND>")},
        {"peer-i", report("unrecognized subcommand 'peer-i'", "<COMMAND>",
                          "a similar subcommand exists: 'peer-id'")},
        {"quit now", report("unrecognized subcommand 'quit'", "<COMMAND>")},
        {"--url http://h peer-id", report("unexpected argument '--url' found", "<COMMAND>")},
        {"-x", report("unexpected argument '-x' found", "<COMMAND>")},
        {"get-swaps extra", report("unexpected argument 'extra' found", "get-swaps")},
        {"help foo get-swaps", report("unrecognized subcommand 'foo'", "<COMMAND>")},
        {"help get-swaps foo", report("unrecognized subcommand 'foo'", "get-swaps")},
        {"foo \xff", report("unrecognized subcommand 'foo'", "<COMMAND>")},
        {"--help \xff", shell_help},
        {"# only a comment", shell_help},
        {"-h", shell_help},
        {"--help", shell_help},
        {"help monero-seed", "Get Monero seed and restore height\n\nUsage: monero-seed\n\n"
                             "Options:\n  -h, --help  Print help\n"},
        {"peer-id --help", "Get peer ID\n\nUsage: peer-id\n\nOptions:\n  -h, --help  Print help\n"},
    };
    for (const Case& c : cases) {
        auto parsed = parse_line(c.line);
        // Help texts count as failures too, since such a line leaves no command to run.
        ASSERT_FALSE(parsed) << c.line;
        EXPECT_EQ(parsed.error().report, c.report) << c.line;
    }
}

TEST(HelpListing, ListsShellGrammarThenTheShellsOwnWords) {
    // The word help appears twice on purpose of the layout: once in the grammar's list and once
    // among the shell's own words with a different text. Both sections put their texts in the same
    // column.
    EXPECT_EQ(help_listing(), "Available commands:\n" + shell_help +
                                  "\n\nAdditional shell commands:\n"
                                  "  help                 Show this help message\n"
                                  "  quit, exit, :q       Exit the shell\n");
}

} // namespace
