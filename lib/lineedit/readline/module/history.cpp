/*
 * Keeps a second copy of Readline's history in lines_, so that the recorded text survives edits to
 * recalled entries. add() feeds both lists and both drop their oldest line at capacity, so equal
 * positions hold the same entry; discard_edits() relies on that.
 */
#include "lineedit/readline/module/history.h"

#include <cstdio>
#include <cstdlib>

#include <readline/history.h>
#include <readline/readline.h>

namespace lineedit {

History::History() {
    clear_history();
    using_history();
    stifle_history(capacity);
}

History::~History() {
    clear_history();
    unstifle_history();
}

void History::add(std::string_view line) {
    if (line.empty() || (!lines_.empty() && lines_.back() == line))
        return;
    lines_.emplace_back(line);
    if (lines_.size() > static_cast<std::size_t>(capacity))
        lines_.pop_front();
    ::add_history(lines_.back().c_str());
}

void History::keep_through(const std::function<void()>& read_inputrc) {
    HISTORY_STATE* kept = history_get_history_state();
    HISTORY_STATE empty{};
    history_set_history_state(&empty);
    read_inputrc();
    history_set_history_state(kept);
    // Only the state structure was allocated for this call; the entries it points to belong to
    // Readline's list again.
    std::free(kept);
    stifle_history(capacity);
}

void History::discard_edits() {
    if (static_cast<std::size_t>(history_length) != lines_.size())
        return; // not the list this instance filled
    for (int offset = 0; offset < history_length; ++offset) {
        // history_get() counts from history_base, which grows as old entries drop out, while
        // replace_history_entry() counts from zero: with a base of 4, the oldest entry is 4 here
        // and 0 there.
        HIST_ENTRY* entry = history_get(history_base + offset);
        if (!entry)
            continue;
        if (entry->data) {
            // The entry's undo list; Readline frees only the current one.
            UNDO_LIST* current = rl_undo_list;
            // rl_free_undo_list() takes no argument and works on the global, hence the swap.
            rl_undo_list = static_cast<UNDO_LIST*>(entry->data);
            rl_free_undo_list();
            rl_undo_list = current;
            entry->data = nullptr;
        }
        const std::string& recorded = lines_[static_cast<std::size_t>(offset)];
        if (recorded != entry->line)
            free_history_entry(replace_history_entry(offset, recorded.c_str(), nullptr));
    }
}

} // namespace lineedit
