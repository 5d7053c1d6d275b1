/*
 * Folds the reactions of a batch's keys together: the newest text and cursor win, while redraw and
 * bell requests accumulate.
 */
#include "lineedit/shown.h"

#include <utility>

namespace lineedit {

std::optional<ReadOutcome> Shown::take(Reaction reaction, std::string_view prompt) {
    this->prompt = reaction.search_prompt.value_or(std::string(prompt));
    text = std::move(reaction.text);
    cursor = reaction.cursor;
    redraw |= reaction.redraw;
    bell |= reaction.bell;
    return std::move(reaction.ending);
}

} // namespace lineedit
