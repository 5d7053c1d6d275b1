/*
 * Moves completion candidates from the completer's word start to the caller's, by cutting or
 * adding the line's text between the two.
 */
#include "lineedit/word_start.h"

namespace lineedit {

std::vector<std::string> fit_to_word_start(Completion completion, std::string_view line,
                                           std::size_t word_start, std::size_t cursor) {
    // Past this check both starts lie within the line, so the substr() calls below cannot throw.
    if (completion.start > cursor || word_start > cursor || cursor > line.size())
        return {};
    if (completion.start == word_start)
        return std::move(completion.candidates);
    std::vector<std::string> fitted;
    if (completion.start < word_start) {
        // For "a b" with starts 0 and 2 this is "a ", and "a bc" becomes "bc".
        std::string_view before = line.substr(completion.start, word_start - completion.start);
        for (const std::string& candidate : completion.candidates)
            if (candidate.starts_with(before))
                fitted.push_back(candidate.substr(before.size()));
    } else {
        std::string_view missing = line.substr(word_start, completion.start - word_start);
        for (const std::string& candidate : completion.candidates)
            fitted.push_back(std::string(missing) + candidate);
    }
    return fitted;
}

} // namespace lineedit
