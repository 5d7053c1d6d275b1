#include "completion_scripts.h"

#include "text/posix_quoted.h"

namespace docs {

namespace {

std::string long_option(const cli::Option& option) {
    return "--" + std::string(option.long_name);
}

// The words quoted and separated by `separator`.
template <class Range, class Word>
std::string quoted_list(const Range& items, Word word, std::string_view separator) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty())
            out += separator;
        out += text::posix_quoted(word(item));
    }
    return out;
}

} // namespace

std::string bash_completion(const ProgramDoc& doc) {
    const cli::Grammar& grammar = doc.grammar;
    const std::vector<cli::Command> words = command_words(doc);
    const auto name_of = [](const cli::Command& command) { return command.name; };
    const std::string value_options = quoted_list(grammar.options, long_option, " | ");
    const std::string flags = grammar.help_flag ? "'-h' '--help'" : "";

    std::string out;
    out += "# bash completion for " + std::string(grammar.name) + "\n";
    out += "# Written by trelk-gen-docs from the program's command table; do not edit.\n\n";
    out += "_" + function_name(grammar.name) + "() {\n";
    out += "    local cur=${COMP_WORDS[COMP_CWORD]} prev= command= word i\n";
    out += "    local -a given=() candidates=()\n";
    out += "    COMPREPLY=()\n";
    if (!value_options.empty() || !words.empty()) {
        // The command is the first command word; URL pieces split off at ':' or '=' are not.
        out += "    for ((i = 1; i < COMP_CWORD; i++)); do\n";
        out += "        word=${COMP_WORDS[i]}\n";
        out += "        case $word in\n";
        if (!value_options.empty()) {
            out += "        " + value_options + ")\n";
            out += "            given+=(\"$word\")\n";
            out += "            ((i++))\n";
            out += "            [[ ${COMP_WORDS[i]} == = ]] && ((i++))\n";
            out += "            ;;\n";
        }
        if (!words.empty()) {
            out += "        " + quoted_list(words, name_of, " | ") + ")\n";
            out += "            [[ -n $command ]] || command=$word\n";
            out += "            ;;\n";
        }
        out += "        esac\n";
        out += "    done\n";
    }
    if (!value_options.empty()) {
        // An option's value, typed apart or after '=': nothing to offer.
        out += "    ((COMP_CWORD > 1)) && prev=${COMP_WORDS[COMP_CWORD-1]}\n";
        out += "    [[ $prev == = ]] && ((COMP_CWORD > 2)) && prev=${COMP_WORDS[COMP_CWORD-2]}\n";
        out += "    [[ $cur == = ]] && ((COMP_CWORD > 1)) && prev=${COMP_WORDS[COMP_CWORD-1]}\n";
        out += "    case $prev in " + value_options + ") return 0 ;; esac\n";
        out += "    [[ $cur == --*=* ]] && return 0\n";
    }
    out += "    if [[ -z $command ]]; then\n";
    out += "        if [[ $cur == -* ]]; then\n";
    if (!grammar.options.empty()) {
        out +=
            "            for word in " + quoted_list(grammar.options, long_option, " ") + "; do\n";
        out += "                [[ \" ${given[*]} \" == *\" $word \"* ]] || "
               "candidates+=(\"$word\")\n";
        out += "            done\n";
    }
    out += "            candidates+=(" + flags + ")\n";
    out += "        else\n";
    out += "            candidates=(" + quoted_list(words, name_of, " ") + ")\n";
    out += "        fi\n";
    out += "    elif [[ $cur == -* ]]; then\n";
    out += "        candidates=(" + flags + ")\n";
    if (grammar.help_command) {
        out += "    elif [[ $command == help ]]; then\n";
        out += "        candidates=(" + quoted_list(grammar.commands, name_of, " ") + ")\n";
    }
    out += "    fi\n";
    out += "    for word in \"${candidates[@]}\"; do\n";
    out += "        [[ $word == \"$cur\"* ]] && COMPREPLY+=(\"$word\")\n";
    out += "    done\n";
    out += "    return 0\n";
    out += "}\n\n";
    out += "complete -F _" + function_name(grammar.name) + " " + text::posix_quoted(grammar.name) +
           "\n";
    return out;
}

} // namespace docs
