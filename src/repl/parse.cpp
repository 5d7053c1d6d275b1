#include "repl/parse.h"

#include "cli/help.h"
#include "console.h"
#include "shellwords/split.h"

#include <vector>

cli::Grammar repl_grammar() {
    cli::Grammar grammar;
    grammar.command_required = true;
    grammar.help_when_empty = true;
    grammar.first_word_is_program = false;
    return install_commands(std::move(grammar));
}

std::expected<ReplCommand, LineFailure> parse_line(std::string_view line) {
    auto words = shellwords::split(line);
    if (!words)
        return std::unexpected(LineFailure{});
    std::vector<std::string_view> views(words->begin(), words->end());

    auto matches = cli::parse(repl_grammar(), views);
    if (!matches)
        return std::unexpected(LineFailure{std::move(matches).error().text});
    auto cmd = to_cmd(*matches);
    if (!cmd) {
        cli::Grammar grammar = repl_grammar();
        return std::unexpected(LineFailure{
            cli::error_report(cmd.error().message, cli::usage_line(grammar, grammar.name))});
    }
    return ReplCommand{*cmd};
}

std::string help_listing() {
    std::string text = "Available commands:\n";
    text += cli::help_screen(repl_grammar(), "");
    text += "\n\nAdditional shell commands:\n"
            "  help                 Show this help message\n"
            "  quit, exit, :q       Exit the shell\n";
    return text;
}

void print_help() {
    write_stdout(help_listing());
}
