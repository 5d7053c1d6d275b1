#include "man_page.h"

#include "quoting.h"
#include "text/decimal.h"

namespace docs {

namespace {

std::string bold(std::string_view literal) {
    return "\\fB" + roff_literal(literal) + "\\fR";
}

std::string italic(std::string_view literal) {
    return "\\fI" + roff_literal(literal) + "\\fR";
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void put(std::string& out, std::string_view roff) {
    out += roff;
    out += '\n';
}

void section(std::string& out, std::string_view title) {
    out += ".SH ";
    put(out, title);
}

void paragraphs(std::string& out, const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            put(out, ".PP");
        put(out, roff_text(texts[i]));
    }
}

// A tagged paragraph; both parts are roff already.
void item(std::string& out, std::string_view tag, std::string_view text) {
    put(out, ".TP");
    put(out, tag);
    put(out, text);
}

std::string option_usage(const cli::Option& option) {
    return bold(std::string("--") + std::string(option.long_name)) + " " +
           italic(option.value_name);
}

void synopsis(std::string& out, const ProgramDoc& doc) {
    const cli::Grammar& grammar = doc.grammar;
    section(out, "SYNOPSIS");
    std::string main_line = bold(grammar.name);
    for (const cli::Option& option : grammar.options)
        main_line += " [" + option_usage(option) + "]";
    if (!grammar.commands.empty())
        main_line += " [" + italic("COMMAND") + "]";
    put(out, main_line);
    if (grammar.help_command) {
        put(out, ".br");
        put(out, bold(grammar.name) + " " + bold("help") + " [" + italic("COMMAND") + "]");
    }
    if (grammar.help_flag) {
        put(out, ".br");
        put(out, bold(grammar.name) + " " + bold("-h") + " | " + bold("--help"));
    }
}

void commands(std::string& out, const ProgramDoc& doc) {
    const cli::Grammar& grammar = doc.grammar;
    if (grammar.commands.empty())
        return;
    section(out, "COMMANDS");
    put(out, italic("COMMAND") + " is one of these; none takes arguments.");
    for (const cli::Command& command : grammar.commands)
        item(out, bold(command.name), roff_text(command.about));
    if (grammar.help_command)
        item(out, bold("help") + " [" + italic("COMMAND") + "]", roff_text(doc.help_command_about));
    if (grammar.help_flag) {
        put(out, ".PP");
        put(out, "Each command also takes " + bold("-h") + " or " + bold("--help") +
                     ", which prints its own help.");
    }
}

void options(std::string& out, const ProgramDoc& doc) {
    const cli::Grammar& grammar = doc.grammar;
    if (grammar.options.empty() && !grammar.help_flag)
        return;
    section(out, "OPTIONS");
    if (!grammar.options.empty() && !grammar.commands.empty())
        put(out, "Options stand before the command word.");
    for (const cli::Option& option : grammar.options) {
        std::string text = roff_text(option.help);
        if (option.default_value)
            text += ". The default is " + bold(*option.default_value) + ".";
        item(out, option_usage(option), text);
    }
    if (grammar.help_flag)
        item(out, bold("-h") + ", " + bold("--help"), roff_text(doc.help_flag_about));
}

void shell(std::string& out, const ProgramDoc& doc) {
    if (doc.shell.empty() && doc.shell_words.empty())
        return;
    section(out, "SHELL");
    paragraphs(out, doc.shell);
    for (const ShellWords& row : doc.shell_words) {
        std::string tag;
        for (const std::string& word : row.words) {
            if (!tag.empty())
                tag += ", ";
            tag += bold(word);
        }
        item(out, tag, roff_text(row.about));
    }
}

void exit_statuses(std::string& out, const ProgramDoc& doc) {
    if (doc.exit_statuses.empty())
        return;
    section(out, "EXIT STATUS");
    for (const ExitStatus& row : doc.exit_statuses)
        item(out, bold(text::decimal(row.status)), roff_text(row.meaning));
}

void examples(std::string& out, const ProgramDoc& doc) {
    if (doc.examples.empty())
        return;
    section(out, "EXAMPLES");
    for (size_t i = 0; i < doc.examples.size(); ++i) {
        if (i > 0)
            put(out, ".PP");
        put(out, roff_text(doc.examples[i].meaning));
        put(out, ".PP");
        put(out, ".RS 4");
        put(out, ".nf");
        put(out, roff_literal(doc.examples[i].line));
        put(out, ".fi");
        put(out, ".RE");
    }
}

} // namespace

std::string man_page(const ProgramDoc& doc) {
    const cli::Grammar& grammar = doc.grammar;
    std::string out;
    put(out, ".\\\" Written by trelk-gen-docs from the program's command table; do not edit.");
    put(out, ".TH " + roff_literal(upper(grammar.name)) + " 1 \"\" \"" +
                 roff_literal(grammar.name) + " " + roff_literal(doc.version) +
                 "\" \"User Commands\"");
    section(out, "NAME");
    put(out, roff_literal(grammar.name) + " \\- " + roff_text(grammar.about));
    synopsis(out, doc);
    section(out, "DESCRIPTION");
    paragraphs(out, doc.description);
    commands(out, doc);
    options(out, doc);
    shell(out, doc);
    exit_statuses(out, doc);
    examples(out, doc);
    return out;
}

} // namespace docs
