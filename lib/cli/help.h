#pragma once

#include "cli/grammar.h"

#include <string>
#include <string_view>

namespace cli {

// The parser's own texts for the help flag and the help command.
inline constexpr std::string_view help_flag_about = "Print help";
inline constexpr std::string_view help_command_about =
    "Print this message or the help of the given subcommand(s)";

// Texts laid out from a grammar. `usage_name` replaces the grammar's name in usage lines;
// `command` selects the screen of one command instead of the program's.

std::string help_screen(const Grammar& grammar, std::string_view usage_name);
std::string command_help_screen(const Grammar& grammar, std::string_view usage_name,
                                const Command& command);
std::string help_command_screen(std::string_view usage_name);

std::string usage_line(const Grammar& grammar, std::string_view usage_name);
std::string command_usage_line(std::string_view usage_name, const Command& command);
std::string help_command_usage_line(std::string_view usage_name);

// "error: <message>", an optional tip, the usage line and the pointer to --help.
std::string error_report(std::string_view message, std::string_view usage,
                         std::string_view tip = {});

} // namespace cli
