/*
 * Puts completion candidates into the line one after another, asking the completer only when no
 * candidates are held from an earlier Tab.
 */
#include "lineedit/keys/completion_cycle.h"

namespace lineedit {

bool CompletionCycle::tab(const Completer& completer, LineBuffer& line) {
    if (candidates_.empty()) {
        if (!completer)
            return false;
        Completion completion = completer(line.text(), line.cursor());
        if (completion.candidates.empty() || completion.start > line.cursor())
            return false;
        start_ = completion.start;
        typed_ = line.text().substr(start_, line.cursor() - start_);
        candidates_ = std::move(completion.candidates);
        shown_ = 0;
    } else {
        // The extra slot past the last candidate stands for the typed text: with two candidates,
        // shown_ runs 0, 1, 2, 0.
        shown_ = (shown_ + 1) % (candidates_.size() + 1);
    }
    line.replace(start_, line.cursor(), shown_ < candidates_.size() ? candidates_[shown_] : typed_);
    return true;
}

} // namespace lineedit
