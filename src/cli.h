#pragma once

#include "cli/grammar.h"
#include "cli/parser.h"
#include "commands.h"
#include "error/error.h"
#include "exit_status.h"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The parsed command line.
struct Cli {
    std::string url;
    std::optional<Cmd> cmd;
    // Where `url` was typed in the process arguments; absent for the default.
    std::optional<cli::Place> url_place = {};
};

inline constexpr std::string_view default_url = "http://127.0.0.1:9944";

// The program's grammar: its option and the command table.
cli::Grammar cli_grammar();

// Conversions of a parse result into the records. Their failures report a result that does not
// fit them: after a parse of the program's own grammar none can arise, but the shell converts
// results of a grammar of its own, and nothing makes a result fit before it is looked at.
error::Result<Cmd> to_cmd(const cli::Matches& matches);
error::Result<Cli> to_cli(const cli::Matches& matches);

// Parses the process arguments (the first names the program). A help request or a grammar
// error comes back as the report to print; its exit status is code(report_status(report)).
std::expected<Cli, cli::Report> parse_args(std::span<const std::string_view> args);
ExitStatus report_status(const cli::Report& report);
