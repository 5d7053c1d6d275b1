/*
 * Supplies the completion scripts with the words they offer and with a program name fit for shell
 * functions.
 */
#include "completion_scripts.h"

namespace docs {

std::vector<cli::Command> command_words(const ProgramDoc& doc) {
    std::vector<cli::Command> words = doc.grammar.commands;
    if (doc.grammar.help_command)
        words.push_back({"help", doc.help_command_about});
    return words;
}

std::string function_name(std::string_view program) {
    std::string name(program);
    for (char& c : name) {
        // Plain ASCII ranges, independent of the locale: brew-tool becomes brew_tool.
        bool word_char =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word_char)
            c = '_';
    }
    return name;
}

} // namespace docs
