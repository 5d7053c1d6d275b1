/*
 * Lays out help screens, usage lines and error reports as strings and prints nothing itself. The
 * screens share one order: the about text, the usage line, then listings aligned by append_rows.
 * Usage lines have functions of their own, so that an error report can carry the same line as the
 * matching screen.
 */
#include "cli/help.h"

#include <algorithm>

namespace cli {

namespace {

// Rows of a two-column listing, the first column padded to its widest entry plus two blanks.
struct Row {
    // The left text is owned because it is often put together on the spot. The right one is a
    // view, so its text must outlive the row.
    std::string left;
    std::string_view right;
};

void append_rows(std::string& out, const std::vector<Row>& rows) {
    size_t width = 0;
    for (const Row& row : rows)
        width = std::max(width, row.left.size());
    for (const Row& row : rows) {
        out += "  ";
        out += row.left;
        // With "swap" and "status" the width is 6, so "swap" is followed by four blanks and
        // "status" by two.
        out.append(width - row.left.size() + 2, ' ');
        out += row.right;
        out += '\n';
    }
}

std::string with_name(std::string_view usage_name, std::string_view rest) {
    std::string line(usage_name);
    // The blank goes only between two non-empty parts, so a grammar without a name gives a line
    // without a leading blank.
    if (!line.empty() && !rest.empty())
        line += ' ';
    line += rest;
    return line;
}

// The help flag does not count here: a grammar with nothing else shows no "[OPTIONS]".
bool has_plain_options(const Grammar& grammar) {
    return !grammar.options.empty();
}

// A help text "Port" with the default "80" gives "Port [default: 80]". An empty default is shown
// too, since only its presence is tested.
std::string default_text(const Option& option) {
    std::string text(option.help);
    if (option.default_value) {
        text += " [default: ";
        text += *option.default_value;
        text += ']';
    }
    return text;
}

// The "Options:" block: long-only options leave room for the short form of the help flag.
void append_options(std::string& out, const Grammar& grammar, bool with_plain_options) {
    // The four blanks before "--" match the width of "-h, ", so the long names line up with
    // "--help".
    bool any_short = grammar.help_flag;
    std::vector<std::string> texts;
    std::vector<Row> rows;
    if (with_plain_options) {
        texts.reserve(grammar.options.size());
        for (const Option& option : grammar.options) {
            std::string left = any_short ? "    --" : "--";
            left += option.long_name;
            left += " <";
            left += option.value_name;
            left += '>';
            texts.push_back(default_text(option));
            rows.push_back({std::move(left), {}});
        }
        // The views are set only once all texts are stored, since a vector that grows moves its
        // strings and would leave earlier views dangling. At this point rows and texts have equal
        // length; the help row comes later.
        for (size_t i = 0; i < texts.size(); ++i)
            rows[i].right = texts[i];
    }
    if (grammar.help_flag)
        rows.push_back({"-h, --help", help_flag_about});
    // Without rows the heading is left out as well.
    if (rows.empty())
        return;
    out += "\nOptions:\n";
    append_rows(out, rows);
}

void append_about(std::string& out, std::string_view about) {
    if (!about.empty()) {
        out += about;
        out += '\n';
    }
    // This blank line is written even when there is no about text.
    out += '\n';
}

} // namespace

std::string usage_line(const Grammar& grammar, std::string_view usage_name) {
    std::string rest;
    if (has_plain_options(grammar))
        rest += "[OPTIONS]";
    // The built-in help command is enough to show a command word, even if the grammar declares no
    // commands.
    if (!grammar.commands.empty() || grammar.help_command) {
        if (!rest.empty())
            rest += ' ';
        rest += grammar.command_required ? "<COMMAND>" : "[COMMAND]";
    }
    return with_name(usage_name, rest);
}

std::string command_usage_line(std::string_view usage_name, const Command& command) {
    return with_name(usage_name, command.name);
}

std::string help_command_usage_line(std::string_view usage_name) {
    return with_name(usage_name, "help [COMMAND]...");
}

std::string help_screen(const Grammar& grammar, std::string_view usage_name) {
    std::string out;
    append_about(out, grammar.about);
    out += "Usage: ";
    out += usage_line(grammar, usage_name);
    out += '\n';

    std::vector<Row> commands;
    for (const Command& command : grammar.commands)
        commands.push_back({std::string(command.name), command.about});
    if (grammar.help_command)
        commands.push_back({"help", help_command_about});
    if (!commands.empty()) {
        out += "\nCommands:\n";
        append_rows(out, commands);
    }
    append_options(out, grammar, true);
    return out;
}

std::string command_help_screen(const Grammar& grammar, std::string_view usage_name,
                                const Command& command) {
    std::string out;
    append_about(out, command.about);
    out += "Usage: ";
    out += command_usage_line(usage_name, command);
    out += '\n';
    // Options are read before the command word, so a command's screen lists only the help flag.
    append_options(out, grammar, false);
    return out;
}

std::string help_command_screen(std::string_view usage_name) {
    std::string out;
    append_about(out, help_command_about);
    out += "Usage: ";
    out += help_command_usage_line(usage_name);
    out += "\n\nArguments:\n";
    append_rows(out, {{"[COMMAND]...", "Print help for the subcommand(s)"}});
    return out;
}

std::string error_report(std::string_view message, std::string_view usage, std::string_view tip) {
    std::string out = "error: ";
    out += message;
    out += '\n';
    // Without a tip its blank line goes too, and the usage follows the message directly.
    if (!tip.empty()) {
        out += "\n  tip: ";
        out += tip;
        out += '\n';
    }
    out += "\nUsage: ";
    out += usage;
    out += "\n\nFor more information, try '--help'.\n";
    return out;
}

} // namespace cli
