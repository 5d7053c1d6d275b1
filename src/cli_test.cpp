/*
 * Pins what the user sees and what the program gets for a command line. The tests go from the
 * command table, through accepted and refused argument lists, to the conversions fed with matches
 * built by hand. Expected help is written out in full, while expected errors are put together by
 * the parser library's own error_report, so only the message, usage line and tip are fixed here.
 */
#include "cli.h"

#include "cli/help.h"

#include <gtest/gtest.h>

namespace {

// The whole text is compared, so adding, renaming or reordering a command, or changing its
// description or the default url, means changing this too.
const std::string top_help =
    "Control tool for TRELK daemon\n"
    "\n"
    "Usage: trelk-controller [OPTIONS] [COMMAND]\n"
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
    "      --url <URL>  RPC server URL [default: http://127.0.0.1:9944]\n"
    "  -h, --help       Print help\n";

// A subcommand's help has a usage line without [OPTIONS] and does not list --url, which belongs
// before the subcommand.
const std::string get_swaps_help = "Get list of swaps\n"
                                   "\n"
                                   "Usage: trelk-controller get-swaps\n"
                                   "\n"
                                   "Options:\n"
                                   "  -h, --help  Print help\n";

// The parser's own layout is pinned by its tests; these pin the messages and usage lines.
std::string grammar_error(std::string_view message,
                          std::string_view usage = "trelk-controller [OPTIONS] [COMMAND]",
                          std::string_view tip = {}) {
    // The default usage line is the one for errors found before any subcommand is accepted; an
    // empty tip stands for none.
    return cli::error_report(message, usage, tip);
}

// Taking a vector lets the tests pass a braced list, which would not convert to the span that
// parse_args takes.
std::expected<Cli, cli::Report> parse(std::vector<std::string_view> args) {
    return parse_args(args);
}

// The table must list its rows in the order of the enumerators, counted from 0 without gaps.
// Comparing addresses shows that command_row returns the table's own row, not a copy of it.
TEST(CommandTable, RowsFollowTheEnumeratorsAndNamesTheirWords) {
    auto table = command_table();
    // A new command has to raise this number. It is an ASSERT because front() and back() below
    // need a table that is not empty.
    ASSERT_EQ(table.size(), 11u);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(table[i].cmd), i);
        EXPECT_EQ(&command_row(table[i].cmd), &table[i]);
    }
    EXPECT_EQ(table.front().name, "check-connection");
    EXPECT_EQ(table.back().name, "registration-status");
}

TEST(ParseArgs, AcceptedCommandLines) {
    struct Case {
        std::vector<std::string_view> args;
        std::string url;
        std::optional<Cmd> cmd;
    };
    // An empty list, without even a program name, gives the same result as a bare program name.
    // The url is taken as typed: "not a url" passes, and the blanks around " spaced " are kept, so
    // checking it is left to whoever uses it.
    const Case cases[] = {
        {{"trelk-controller"}, "http://127.0.0.1:9944", {}},
        {{}, "http://127.0.0.1:9944", {}},
        {{"trelk-controller", "--url", "http://h:1", "peer-id"}, "http://h:1", Cmd::PeerId},
        {{"trelk-controller", "--url=http://h:1", "peer-id"}, "http://h:1", Cmd::PeerId},
        {{"trelk-controller", "--url", "not a url", "get-swaps"}, "not a url", Cmd::GetSwaps},
        {{"trelk-controller", "--url", " spaced "}, " spaced ", {}},
        {{"x", "multiaddresses"}, "http://127.0.0.1:9944", Cmd::Multiaddresses},
    };
    for (const Case& c : cases) {
        auto cli = parse(c.args);
        // The report's text is printed on failure, and the test stops before the missing Cli is
        // read.
        ASSERT_TRUE(cli) << cli.error().text;
        EXPECT_EQ(cli->url, c.url);
        EXPECT_EQ(cli->cmd, c.cmd);
    }
    // Walking the table means a new command is tried under its own name without another case here.
    // The program name "t" shows that the first argument is not taken for a command.
    for (const CommandRow& row : command_table())
        EXPECT_EQ(parse({"t", row.name})->cmd, row.cmd);
}

TEST(ParseArgs, HelpAndGrammarErrors) {
    struct Case {
        std::vector<std::string_view> args;
        int status;
        std::string text;
    };
    // Two messages below quote the option in this form, with its value name.
    const std::string url = "'--url <URL>'";
    // Status 0 goes with help and 2 with errors. The usage line takes its program name from the
    // last part of the first argument: "/opt/bin/tc" gives "tc" and a trailing slash is ignored,
    // while "/opt/x/.." has no usable name and falls back to the grammar's. Once a subcommand is
    // accepted, errors show its own usage line, and --url is no longer known there.
    const Case cases[] = {
        {{"trelk-controller", "--help"}, 0, top_help},
        {{"trelk-controller", "-h"}, 0, top_help},
        {{"trelk-controller", "help"}, 0, top_help},
        {{"trelk-controller", "get-swaps", "--help"}, 0, get_swaps_help},
        {{"trelk-controller", "help", "get-swaps"}, 0, get_swaps_help},
        {{"trelk-controller", "peer-i"},
         2,
         grammar_error("unrecognized subcommand 'peer-i'", "trelk-controller [OPTIONS] [COMMAND]",
                       "a similar subcommand exists: 'peer-id'")},
        {{"trelk-controller", "get-swaps", "extra"},
         2,
         grammar_error("unexpected argument 'extra' found", "trelk-controller get-swaps")},
        {{"trelk-controller", "get-swaps", "--url", "http://h"},
         2,
         grammar_error("unexpected argument '--url' found", "trelk-controller get-swaps")},
        {{"trelk-controller", "--version"},
         2,
         grammar_error("unexpected argument '--version' found")},
        {{"trelk-controller", "-V"}, 2, grammar_error("unexpected argument '-V' found")},
        {{"trelk-controller", "--url"},
         2,
         grammar_error("a value is required for " + url + " but none was supplied")},
        {{"trelk-controller", "--url", "a", "--url", "b"},
         2,
         grammar_error("the argument " + url + " cannot be used multiple times")},
        {{"trelk-controller", "--url", "\xc0\xaf"},
         2,
         grammar_error("invalid UTF-8 was detected in one or more arguments")},
        {{"trelk-controller", "GET-SWAPS"},
         2,
         grammar_error("unrecognized subcommand 'GET-SWAPS'")},
        {{"/opt/bin/tc", "--bogus"},
         2,
         grammar_error("unexpected argument '--bogus' found", "tc [OPTIONS] [COMMAND]")},
        {{"/opt/x/trelk/", "--bogus"},
         2,
         grammar_error("unexpected argument '--bogus' found", "trelk [OPTIONS] [COMMAND]")},
        {{"/opt/x/..", "--bogus"}, 2, grammar_error("unexpected argument '--bogus' found")},
        // Ill-formed UTF-8 matters only where the parse reaches it.
        {{"trelk-controller", "--help", "\xff"}, 0, top_help},
        {{"trelk-controller", "foo", "\xff"}, 2, grammar_error("unrecognized subcommand 'foo'")},
        {{"trelk-controller", "--url=\xff", "peer-id"},
         2,
         grammar_error("invalid UTF-8 was detected in one or more arguments")},
    };
    for (const Case& c : cases) {
        auto cli = parse(c.args);
        // Help counts as the error side of the result as well, so no row here may yield a Cli.
        ASSERT_FALSE(cli) << c.text;
        EXPECT_EQ(cli.error().exit_status(), c.status) << c.text;
        EXPECT_EQ(cli.error().text, c.text);
    }
    // Case and hyphen matter: these are no command names, whatever the tip says.
    for (std::string_view word : {"Peer-Id", "peerid", "monero_seed"}) {
        auto cli = parse({"t", word});
        ASSERT_FALSE(cli);
        // Only the first line is compared, because a tip may follow it. The closing quote and line
        // break make sure the word is reported whole and unchanged.
        EXPECT_TRUE(cli.error().text.starts_with("error: unrecognized subcommand '" +
                                                 std::string(word) + "'\n"));
    }
}

// The matches are built by hand because a parse with the program's own grammar does not produce
// the failing ones.
TEST(Conversion, ReportsWhatDoesNotFitTheRecords) {
    // Both the url and the command are missing here, and the url is reported, since to_cli looks
    // for it first and drops a failure of to_cmd.
    cli::Matches no_url;
    EXPECT_EQ(to_cli(no_url).error().message,
              "the following required argument was not provided: url");
    cli::Matches no_command;
    EXPECT_EQ(to_cmd(no_command).error().message,
              "a subcommand is required but one was not provided");
    // The values are left empty because to_cmd looks only at the command; the name differs from a
    // real one just in case.
    cli::Matches other{{}, "Peer-ID"};
    EXPECT_EQ(to_cmd(other).error().message, "the subcommand 'Peer-ID' wasn't recognized");
    // The url has to be present, or to_cli would fail before reaching the command. "help" is not
    // in the command table, so to_cmd refuses it, and to_cli still succeeds with an empty `cmd`.
    cli::Matches help_command{{{"url", "u"}}, "help"};
    EXPECT_EQ(to_cli(help_command)->cmd, std::nullopt);
}

} // namespace
