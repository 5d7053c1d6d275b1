#include "completion_scripts.h"

#include "text/posix_quoted.h"

namespace docs {

namespace {

// Prefixes each of `specials` in `text` with a backslash.
std::string escaped(std::string_view text, std::string_view specials) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || specials.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// One "name:description" item of _describe; a colon in the name would end it early.
std::string describe_item(const cli::Command& command) {
    return text::posix_quoted(escaped(command.name, ":") + ":" + std::string(command.about));
}

std::string explanation(std::string_view text) {
    return "[" + escaped(text, "[]:") + "]";
}

void describe_array(std::string& out, std::string_view name,
                    const std::vector<cli::Command>& commands) {
    out += "    local -a " + std::string(name) + "=(\n";
    for (const cli::Command& command : commands)
        out += "        " + describe_item(command) + "\n";
    out += "    )\n";
}

// _arguments specifications of the help flags: they stand alone on a line.
std::string help_flag_specs(const ProgramDoc& doc) {
    if (!doc.grammar.help_flag)
        return {};
    std::string text = explanation(doc.help_flag_about);
    return text::posix_quoted("(- *)-h" + text) + " " + text::posix_quoted("(- *)--help" + text);
}

} // namespace

std::string zsh_completion(const ProgramDoc& doc) {
    const cli::Grammar& grammar = doc.grammar;
    const std::string function = "_" + std::string(grammar.name);
    const std::string flags = help_flag_specs(doc);

    std::string out;
    out += "#compdef " + std::string(grammar.name) + "\n";
    out += "# zsh completion for " + std::string(grammar.name) + "\n";
    out += "# Written by trelk-gen-docs from the program's command table; do not edit.\n\n";
    out += function + "() {\n";
    out += "    local curcontext=$curcontext state line\n";
    describe_array(out, "commands", command_words(doc));
    describe_array(out, "help_targets", grammar.commands);
    out += "    _arguments -C -S";
    for (const cli::Option& option : grammar.options) {
        std::string help(option.help);
        if (option.default_value)
            help += " (default: " + std::string(*option.default_value) + ")";
        out += " \\\n        " +
               text::posix_quoted("--" + std::string(option.long_name) + "=" + explanation(help) +
                                  ":" + escaped(option.value_name, ":") + ": ");
    }
    if (!flags.empty())
        out += " \\\n        " + flags;
    out += " \\\n        ': :->command' \\\n        '*:: :->argument' && return 0\n";
    out += "    case $state in\n";
    out += "    command)\n";
    out += "        _describe -t commands command commands\n";
    out += "        ;;\n";
    out += "    argument)\n";
    out += "        case $words[1] in\n";
    if (grammar.help_command)
        out += "        help) _describe -t commands command help_targets ;;\n";
    if (!flags.empty())
        out += "        *) _arguments " + flags + " ;;\n";
    out += "        esac\n";
    out += "        ;;\n";
    out += "    esac\n";
    out += "}\n\n";
    // Loaded by compinit from the function path, the file's body is the function; sourced by
    // hand, it only registers it.
    out += "if [[ $zsh_eval_context[-1] == loadautofunc ]]; then\n";
    out += "    " + function + " \"$@\"\n";
    out += "else\n";
    out += "    compdef " + function + " " + text::posix_quoted(grammar.name) + "\n";
    out += "fi\n";
    return out;
}

} // namespace docs
