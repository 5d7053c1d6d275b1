#include "cli.h"

#include "cli/help.h"
#include "render.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<CommandRow, 11> commands = {{
    {Cmd::CheckConnection, "check-connection", "Check connection to TRELK server",
     run<&api::Controller::check_connection>},
    {Cmd::BitcoinBalance, "bitcoin-balance", "Get Bitcoin balance",
     run<&api::Controller::bitcoin_balance>},
    {Cmd::BitcoinSeed, "bitcoin-seed", "Get Bitcoin descriptor containing private keys",
     run<&api::Controller::bitcoin_seed>},
    {Cmd::MoneroBalance, "monero-balance", "Get Monero balance",
     run<&api::Controller::monero_balance>},
    {Cmd::MoneroAddress, "monero-address", "Get Monero wallet address",
     run<&api::Controller::monero_address>},
    {Cmd::MoneroSeed, "monero-seed", "Get Monero seed and restore height",
     run<&api::Controller::monero_seed>},
    {Cmd::Multiaddresses, "multiaddresses", "Get external multiaddresses",
     run<&api::Controller::multiaddresses>},
    {Cmd::PeerId, "peer-id", "Get peer ID", run<&api::Controller::peer_id>},
    {Cmd::ActiveConnections, "active-connections", "Get active connection count",
     run<&api::Controller::active_connections>},
    {Cmd::GetSwaps, "get-swaps", "Get list of swaps", run<&api::Controller::get_swaps>},
    {Cmd::RegistrationStatus, "registration-status", "Show rendezvous registration status",
     run<&api::Controller::registration_status>},
}};

constexpr bool rows_in_enumerator_order() {
    for (size_t i = 0; i < commands.size(); ++i)
        if (static_cast<size_t>(commands[i].cmd) != i)
            return false;
    return true;
}
static_assert(rows_in_enumerator_order());

constexpr std::string_view program_name = "trelk-controller";

} // namespace

std::span<const CommandRow> command_table() {
    return commands;
}

const CommandRow& command_row(Cmd cmd) {
    return commands[static_cast<size_t>(cmd)];
}

cli::Grammar install_commands(cli::Grammar grammar) {
    for (const CommandRow& row : commands)
        grammar.commands.push_back({row.name, row.about});
    return grammar;
}

cli::Grammar cli_grammar() {
    cli::Grammar grammar;
    grammar.name = program_name;
    grammar.about = "Control tool for TRELK daemon";
    grammar.options = {{"url", "url", "URL", "RPC server URL", default_url}};
    return install_commands(std::move(grammar));
}

error::Result<Cmd> to_cmd(const cli::Matches& matches) {
    if (!matches.command)
        return error::fail("a subcommand is required but one was not provided");
    auto it = std::ranges::find(commands, *matches.command, &CommandRow::name);
    if (it == commands.end())
        return error::fail("the subcommand '" + std::string(*matches.command) +
                           "' wasn't recognized");
    return it->cmd;
}

error::Result<Cli> to_cli(const cli::Matches& matches) {
    const std::string* url = matches.value("url");
    if (!url)
        return error::fail("the following required argument was not provided: url");
    Cli cli{*url, {}};
    if (matches.command &&
        std::ranges::find(commands, *matches.command, &CommandRow::name) != commands.end())
        cli.cmd = TRY(to_cmd(matches));
    return cli;
}

std::expected<Cli, cli::Report> parse_args(std::span<const std::string_view> args) {
    auto matches = cli::parse(cli_grammar(), args);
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
