/*
 * Joins the general command-line parser to this program's own records. parse_args builds the
 * grammar, lets the parser match the arguments against it, and has to_cli turn the matches into a
 * Cli, which calls to_cmd for the subcommand. Whatever goes wrong on the way leaves as a report
 * ready to print.
 */
#include "cli.h"

#include "cli/help.h"

#include <algorithm>

cli::Grammar cli_grammar() {
    cli::Grammar grammar;
    grammar.name = program_name;
    grammar.about = "Control tool for TRELK daemon";
    // The default means a parse yields a url even when none is typed, which to_cli relies on.
    grammar.options = {{"url", "url", "URL", "RPC server URL", default_url}};
    return install_commands(std::move(grammar));
}

error::Result<Cmd> to_cmd(const cli::Matches& matches) {
    if (!matches.command)
        return error::fail("a subcommand is required but one was not provided");
    auto table = command_table();
    // Names are compared exactly, so "Peer-ID" does not find "peer-id".
    auto it = std::ranges::find(table, *matches.command, &CommandRow::name);
    if (it == table.end())
        return error::fail("the subcommand '" + std::string(*matches.command) +
                           "' wasn't recognized");
    return it->cmd;
}

error::Result<Cli> to_cli(const cli::Matches& matches) {
    const std::string* url = matches.value("url");
    if (!url)
        return error::fail("the following required argument was not provided: url");
    Cli cli{*url, {}};
    // The place is filled in only if the matches have one, so that a typed url can be told from
    // the default.
    if (const cli::Place* place = matches.place("url"))
        cli.url_place = *place;
    // No command, or the parser's own "help" command, which is no control command: `cmd`
    // stays empty.
    if (auto cmd = to_cmd(matches))
        cli.cmd = *cmd;
    return cli;
}

std::expected<Cli, cli::Report> parse_args(std::span<const std::string_view> args) {
    auto matches = cli::parse(cli_grammar(), args);
    // A help request takes this way out too: to the caller it is a report, not a Cli.
    if (!matches)
        return std::unexpected(std::move(matches).error());
    auto converted = to_cli(*matches);
    if (!converted) {
        // Reported against a fresh grammar, which shows the declared program name.
        cli::Grammar grammar = cli_grammar();
        return std::unexpected(cli::Report{
            cli::Report::Kind::Error,
            cli::error_report(converted.error().message, cli::usage_line(grammar, grammar.name))});
    }
    return std::move(converted).value();
}

// Help that was asked for counts as success; every other kind of report is a rejection.
ExitStatus report_status(const cli::Report& report) {
    return report.kind == cli::Report::Kind::Help ? ExitStatus::Success : ExitStatus::Rejected;
}
