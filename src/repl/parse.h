#pragma once

#include "cli.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

// One shell line parsed into a control command.
struct ReplCommand {
    Cmd cmd;
};

// Why a line is no command: it could not be split into words (no report), or the words were
// split but the parser answered with a report (an error or a help text, ending with a line end).
struct LineFailure {
    std::optional<std::string> report;
};

// The grammar of a shell line: no program word, no options, a command required.
cli::Grammar repl_grammar();

// Splits the trimmed line shell-style and parses its words with the shell grammar.
std::expected<ReplCommand, LineFailure> parse_line(std::string_view line);

// The listing the shell's help word prints: the shell grammar's help and the shell's own words.
std::string help_listing();
void print_help();
