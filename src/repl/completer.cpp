/*
 * Offers words for the first position of a shell line, from a sorted list of the command names,
 * the help word and the exit words built once in the constructor. complete looks at the text
 * before the cursor alone and returns the matches with the position where the replaced word
 * starts.
 */
#include "repl/completer.h"

#include "commands.h"
#include "repl/shell_words.h"
#include "unicode/whitespace.h"

#include <algorithm>

CommandCompleter::CommandCompleter() {
    for (const CommandRow& row : command_table())
        commands_.emplace_back(row.name);
    commands_.emplace_back(help_word);
    commands_.insert(commands_.end(), exit_words.begin(), exit_words.end());
    std::ranges::stable_sort(commands_);
}

lineedit::Completion CommandCompleter::complete(std::string_view line, size_t cursor) const {
    std::string_view before = line.substr(0, std::min(cursor, line.size()));
    size_t words = unicode::split_whitespace(before).size();
    // The cursor is past the first word, where an argument would stand, so nothing is offered.
    if (words >= 2 || (words == 1 && before.ends_with(' ')))
        return {cursor, {}};

    // Only a plain space starts a new word: "   pe" gives start 3 and prefix "pe", while a leading
    // tab stays in the prefix and prevents a match.
    size_t last_space = before.rfind(' ');
    size_t start = last_space == std::string_view::npos ? 0 : last_space + 1;
    std::string_view prefix = before.substr(start);
    lineedit::Completion completion{start, {}};
    for (const std::string& word : commands_)
        if (word.starts_with(prefix))
            completion.candidates.push_back(word);
    return completion;
}
