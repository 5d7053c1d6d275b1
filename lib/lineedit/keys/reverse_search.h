#pragma once

#include "lineedit/keys/history_walk.h"
#include "lineedit/keys/line_buffer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace lineedit {

// An incremental search back through the lines of a walk for a text typed key by key. The
// line shown is the newest match at or before the line the search began on, with the cursor
// at the text's last occurrence in it; while nothing matches, the last match stays shown.
class ReverseSearch {
public:
    // Begins on the walk's position, whose line is `line` with its cursor as edited.
    ReverseSearch(const HistoryWalk& walk, LineBuffer line);

    // The text grows by `text`, matched from the line shown back.
    void extend(const HistoryWalk& walk, std::string_view text);
    // The next older line that matches and differs from the one shown; an empty search text
    // first takes `previous_text`, the text of the search before. False when there is none.
    bool find_older(const HistoryWalk& walk, std::string_view previous_text);
    // The text loses its last character and is matched again from where the search began.
    void shorten(const HistoryWalk& walk);

    bool failed() const { return failed_; }
    const std::string& text() const { return text_; }
    // What the console shows before the line instead of the prompt.
    std::string prompt() const;

    std::size_t shown_index() const { return shown_; }
    const LineBuffer& shown() const { return shown_line_; }
    std::size_t origin_index() const { return origin_; }
    const LineBuffer& origin() const { return origin_line_; }

private:
    // Shows the newest line from `from` back that contains the text; false if none does.
    bool match_from(const HistoryWalk& walk, std::size_t from, bool skip_shown);

    std::size_t origin_;
    LineBuffer origin_line_;
    std::string text_;
    std::size_t shown_;
    LineBuffer shown_line_;
    bool failed_ = false;
};

} // namespace lineedit
