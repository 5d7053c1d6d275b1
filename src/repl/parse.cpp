/*
 * Turns a shell line into a control command by splitting it into words, parsing them with a
 * grammar filled from the command table, and converting the match to a Cmd. A failure at any of
 * these steps comes back as a LineFailure. The help listing is built from the same grammar, so it
 * shows the commands that the parser accepts.
 */
#include "repl/parse.h"

#include "cli/help.h"
#include "console.h"
#include "repl/shell_words.h"
#include "shellwords/split.h"

#include <algorithm>
#include <vector>

cli::Grammar repl_grammar() {
    cli::Grammar grammar;
    grammar.command_required = true;
    // A line can be non-empty and still have no words, such as a lone comment; it then gets the
    // help text.
    grammar.help_when_empty = true;
    grammar.first_word_is_program = false;
    return install_commands(std::move(grammar));
}

std::expected<ReplCommand, LineFailure> parse_line(std::string_view line) {
    auto words = shellwords::split(line);
    if (!words)
        return std::unexpected(LineFailure{});
    // These views point into the strings of words, which must stay alive while they are used.
    std::vector<std::string_view> views(words->begin(), words->end());

    auto matches = cli::parse(repl_grammar(), views);
    if (!matches)
        return std::unexpected(LineFailure{std::move(matches).error().text});
    auto cmd = to_cmd(*matches);
    if (!cmd) {
        // Gives a failed conversion the same layout as the parser's own errors, with the shell's
        // top-level usage line.
        cli::Grammar grammar = repl_grammar();
        return std::unexpected(LineFailure{
            cli::error_report(cmd.error().message, cli::usage_line(grammar, grammar.name))});
    }
    return ReplCommand{*cmd};
}

namespace {

// A row of the shell's own words, its text in the column of the command rows above it.
void append_row(std::string& text, std::string_view words, std::string_view about, size_t column) {
    text += "  ";
    text += words;
    // The comparison comes first because the subtraction is unsigned and would wrap for words
    // wider than the column; those get two spaces instead.
    text.append(column > words.size() + 2 ? column - words.size() - 2 : 2, ' ');
    text += about;
    text += '\n';
}

} // namespace

std::string help_listing() {
    size_t widest = help_word.size();
    for (const CommandRow& row : command_table())
        widest = std::max(widest, row.name.size());
    // Indent, widest name and gap: "registration-status" has 19 characters, so the texts start at
    // column 23, and "help" is followed by 23 - 4 - 2 = 17 spaces.
    size_t column = 2 + widest + 2;

    std::string exits;
    for (std::string_view word : exit_words)
        exits += (exits.empty() ? "" : ", ") + std::string(word);

    std::string text = "Available commands:\n";
    text += cli::help_screen(repl_grammar(), "");
    text += "\n\nAdditional shell commands:\n";
    append_row(text, help_word, help_word_about, column);
    append_row(text, exits, exit_words_about, column);
    return text;
}

void print_help() {
    console::write_stdout(help_listing());
}
