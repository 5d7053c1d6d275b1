#pragma once

#include "cli/grammar.h"
#include "cli/parser.h"
#include "error/error.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace api {
class Controller;
}

// The eleven control commands, in the order of every listing.
enum class Cmd : std::uint8_t {
    CheckConnection,
    BitcoinBalance,
    BitcoinSeed,
    MoneroBalance,
    MoneroAddress,
    MoneroSeed,
    Multiaddresses,
    PeerId,
    ActiveConnections,
    GetSwaps,
    RegistrationStatus,
};

// Makes the command's one call and renders its answer; nothing is rendered on failure.
using RunCommand = error::Result<std::string> (*)(api::Controller&);

struct CommandRow {
    Cmd cmd;
    std::string_view name;
    std::string_view about;
    RunCommand run;
};

// The one table of control commands: it drives the command line, the shell's parser, help and
// completion, and dispatch. Row i holds the enumerator of value i.
std::span<const CommandRow> command_table();
const CommandRow& command_row(Cmd cmd);

// The parsed command line.
struct Cli {
    std::string url;
    std::optional<Cmd> cmd;
};

inline constexpr std::string_view default_url = "http://127.0.0.1:9944";

// Adds the command table, in order and with its about texts, to `grammar`.
cli::Grammar install_commands(cli::Grammar grammar);
cli::Grammar cli_grammar();

error::Result<Cmd> to_cmd(const cli::Matches& matches);
error::Result<Cli> to_cli(const cli::Matches& matches);

// Parses the process arguments (the first names the program). A help request or a grammar
// error comes back as the report to print, with its exit status.
std::expected<Cli, cli::Report> parse_args(std::span<const std::string_view> args);
