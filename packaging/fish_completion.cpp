#include "completion_scripts.h"

#include "quoting.h"

namespace docs {

namespace {

template <class Range, class Word>
std::string quoted_list(const Range& items, Word word) {
    std::string out;
    for (const auto& item : items) {
        out += ' ';
        out += fish_quoted(word(item));
    }
    return out;
}

} // namespace

std::string fish_completion(const ProgramDoc& doc) {
    const cli::Grammar& grammar = doc.grammar;
    const std::string program = fish_quoted(grammar.name);
    const std::string probe = "__" + function_name(grammar.name) + "_command";
    const std::string complete = "complete -c " + program;
    const auto name_of = [](const cli::Command& command) { return command.name; };
    const auto long_option = [](const cli::Option& option) {
        return "--" + std::string(option.long_name);
    };

    std::string out;
    out += "# fish completion for " + std::string(grammar.name) + "\n";
    out += "# Written by trelk-gen-docs from the program's command table; do not edit.\n\n";
    out += "# Succeeds when the line so far names a command word (with an argument: that one),\n";
    out += "# skipping the values of options.\n";
    out += "function " + probe + "\n";
    out += "    set -l commands" + quoted_list(command_words(doc), name_of) + "\n";
    out += "    set -l value_options" + quoted_list(grammar.options, long_option) + "\n";
    out += "    set -l tokens (commandline -opc)\n";
    out += "    set -e tokens[1]\n";
    out += "    set -l skip 0\n";
    out += "    for token in $tokens\n";
    out += "        if test $skip -eq 1\n";
    out += "            set skip 0\n";
    out += "        else if contains -- $token $value_options\n";
    out += "            set skip 1\n";
    out += "        else if contains -- $token $commands\n";
    out += "            if set -q argv[1]\n";
    out += "                test \"$token\" = \"$argv[1]\"\n";
    out += "                return\n";
    out += "            end\n";
    out += "            return 0\n";
    out += "        end\n";
    out += "    end\n";
    out += "    return 1\n";
    out += "end\n\n";
    out += complete + " -f\n";
    for (const cli::Option& option : grammar.options) {
        std::string help(option.help);
        if (option.default_value)
            help += " (default: " + std::string(*option.default_value) + ")";
        out += complete + " -n " + fish_quoted("not " + probe) + " -l " +
               fish_quoted(option.long_name) + " -x -d " + fish_quoted(help) + "\n";
    }
    if (grammar.help_flag)
        out += complete + " -s h -l help -d " + fish_quoted(doc.help_flag_about) + "\n";
    for (const cli::Command& command : command_words(doc))
        out += complete + " -n " + fish_quoted("not " + probe) + " -a " +
               fish_quoted(command.name) + " -d " + fish_quoted(command.about) + "\n";
    if (grammar.help_command)
        for (const cli::Command& command : grammar.commands)
            out += complete + " -n " + fish_quoted(probe + " help") + " -a " +
                   fish_quoted(command.name) + " -d " + fish_quoted(command.about) + "\n";
    return out;
}

} // namespace docs
