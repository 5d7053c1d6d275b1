/*
 * Keeps where the search began apart from the match shown, so that a shorter text can be matched
 * afresh. Typing and stepping to older lines continue from the shown line, and each goes through
 * match_from, which changes what is shown only on success.
 */
#include "lineedit/keys/reverse_search.h"

namespace lineedit {

ReverseSearch::ReverseSearch(const HistoryWalk& walk, LineBuffer line)
    : origin_(walk.position()), origin_line_(line), shown_(origin_), shown_line_(std::move(line)) {}

void ReverseSearch::extend(const HistoryWalk& walk, std::string_view text) {
    text_ += text;
    failed_ = !match_from(walk, shown_, false);
}

bool ReverseSearch::find_older(const HistoryWalk& walk, std::string_view previous_text) {
    if (text_.empty())
        text_ = previous_text;
    if (text_.empty())
        return false;
    // The test for 0 keeps shown_ - 1 from wrapping around.
    failed_ = shown_ == 0 || !match_from(walk, shown_ - 1, true);
    return !failed_;
}

void ReverseSearch::shorten(const HistoryWalk& walk) {
    if (text_.empty())
        return;
    // Drops the continuation bytes first, then the pop below takes the lead byte.
    while (text_.size() > 1 && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80)
        text_.pop_back();
    text_.pop_back();
    if (text_.empty()) {
        shown_ = origin_;
        shown_line_ = origin_line_;
        failed_ = false;
        return;
    }
    failed_ = !match_from(walk, origin_, false);
}

std::string ReverseSearch::prompt() const {
    return std::string(failed_ ? "(failed reverse-i-search)`" : "(reverse-i-search)`") + text_ +
           "': ";
}

bool ReverseSearch::match_from(const HistoryWalk& walk, std::size_t from, bool skip_shown) {
    // Visits `from` down to 0 without the unsigned index wrapping: 2 gives 2, 1, 0.
    for (std::size_t index = from + 1; index-- > 0;) {
        const std::string& line = walk.line(index);
        if (skip_shown && line == shown_line_.text())
            continue;
        std::size_t at = line.rfind(text_);
        if (at != std::string::npos) {
            shown_ = index;
            shown_line_ = LineBuffer(line, at);
            return true;
        }
    }
    return false;
}

} // namespace lineedit
