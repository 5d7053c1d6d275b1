/*
 * Edits a line of UTF-8 through byte offsets. The small helpers decode one code point at an
 * offset, next and previous add the combining marks to make whole characters, and the word
 * searches step with those two. The editing methods find their bounds that way and mostly finish
 * through replace, which also sets the cursor. Nothing here checks that an offset passed in lies
 * on a character boundary.
 */
#include "lineedit/keys/line_buffer.h"

#include "text/ascii_case.h"
#include "unicode/char_width.h"
#include "unicode/utf8_decode.h"

#include <algorithm>

namespace lineedit {
namespace {

struct CodePoint {
    std::size_t length;
    char32_t value;
};

// A byte that is not UTF-8 stands for itself, shown as U+FFFD.
CodePoint code_point_at(std::string_view text, std::size_t at) {
    auto decoded = unicode::decode_utf8(text.substr(at));
    if (decoded)
        return {decoded->length, decoded->code_point};
    // The length is at least 1, so that loops that advance by it make progress on broken bytes.
    return {std::max<std::size_t>(decoded.error().broken_at, 1), U'\uFFFD'};
}

// The start of the code point that ends at `at`: the one a forward walk would have found.
std::size_t code_point_before(std::string_view text, std::size_t at) {
    // Tries the longest sequence first and accepts one that ends exactly at `at`. For "aé" and 3,
    // the three bytes from 0 start with a one-byte "a", but the two from 1 decode as "é", giving
    // 1. `at` must be above 0.
    for (std::size_t back = std::min<std::size_t>(at, 4); back > 1; --back)
        if (code_point_at(text, at - back).length == back)
            return at - back;
    return at - 1;
}

bool combines(std::string_view text, std::size_t at) {
    return at < text.size() && unicode::char_width(code_point_at(text, at).value) == 0;
}

bool is_word(char32_t c) {
    return c >= 0x80 || (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') ||
           (c >= U'A' && c <= U'Z');
}

bool is_blank(char32_t c) {
    return c == U' ' || c == U'\t';
}

} // namespace

// The clamp reads text_, which is declared before cursor_ and so is already filled.
LineBuffer::LineBuffer(std::string text, std::size_t cursor)
    : text_(std::move(text)), cursor_(std::min(cursor, text_.size())) {}

std::size_t LineBuffer::next(std::size_t at) const {
    if (at >= text_.size())
        return text_.size();
    at += code_point_at(text_, at).length;
    while (combines(text_, at))
        at += code_point_at(text_, at).length;
    return at;
}

std::size_t LineBuffer::previous(std::size_t at) const {
    at = std::min(at, text_.size());
    while (at > 0) {
        at = code_point_before(text_, at);
        // A mark at the very start of the text has no base and counts as a character of its own.
        if (at == 0 || !combines(text_, at))
            break;
    }
    return at;
}

std::size_t LineBuffer::word_end_after(std::size_t at) const {
    while (at < text_.size() && !is_word(code_point_at(text_, at).value))
        at = next(at);
    while (at < text_.size() && is_word(code_point_at(text_, at).value))
        at = next(at);
    return at;
}

std::size_t LineBuffer::word_start_before(std::size_t at) const {
    while (at > 0 && !is_word(code_point_at(text_, previous(at)).value))
        at = previous(at);
    while (at > 0 && is_word(code_point_at(text_, previous(at)).value))
        at = previous(at);
    return at;
}

// Punctuation belongs to the run here: in "ls a/b " from 7 this gives 3, where word_start_before
// gives 5.
std::size_t LineBuffer::blank_word_start_before(std::size_t at) const {
    while (at > 0 && is_blank(code_point_at(text_, previous(at)).value))
        at = previous(at);
    while (at > 0 && !is_blank(code_point_at(text_, previous(at)).value))
        at = previous(at);
    return at;
}

void LineBuffer::move_to(std::size_t at) {
    cursor_ = std::min(at, text_.size());
}

void LineBuffer::replace(std::size_t from, std::size_t to, std::string_view with) {
    // Needs `from` <= `to`, as the difference is unsigned; a `from` past the end makes std::string
    // throw.
    text_.replace(from, to - from, with);
    cursor_ = from + with.size();
}

std::string LineBuffer::erase(std::size_t from, std::size_t to) {
    std::string taken = text_.substr(from, to - from);
    text_.erase(from, to - from);
    // Erasing 2 to 5 moves a cursor at 8 to 5 and one at 4 to 2; one at or before 2 stays.
    if (cursor_ >= to)
        cursor_ -= to - from;
    else if (cursor_ > from)
        cursor_ = from;
    return taken;
}

bool LineBuffer::transpose() {
    if (cursor_ == 0 || previous(text_.size()) == 0)
        return false;
    // `middle` is the boundary between the two characters. In "abc", a cursor at 1 gives "bac"
    // with the cursor at 2, and a cursor at 3 gives "acb".
    std::size_t middle = cursor_ == text_.size() ? previous(cursor_) : cursor_;
    std::size_t start = previous(middle), end = next(middle);
    std::string swapped = text_.substr(middle, end - middle) + text_.substr(start, middle - start);
    replace(start, end, swapped);
    return true;
}

bool LineBuffer::transpose_words() {
    // In "foo bar" with the cursor at 3, the second word is 4 to 7 and the first 0 to 3. The text
    // between them keeps its place in the middle.
    const std::size_t second_end = word_end_after(cursor_);
    const std::size_t second_start = word_start_before(second_end);
    const std::size_t first_start = word_start_before(second_start);
    const std::size_t first_end = word_end_after(first_start);
    // With a single word the search back finds no other: "foo" gives equal starts, and " foo"
    // gives first_start 0 and first_end 4, past second_start 1.
    if (first_start == second_start || second_start < first_end)
        return false;
    std::string swapped = text_.substr(second_start, second_end - second_start) +
                          text_.substr(first_end, second_start - first_end) +
                          text_.substr(first_start, first_end - first_start);
    replace(first_start, second_end, swapped);
    return true;
}

void LineBuffer::change_case(WordCase to) {
    const std::size_t end = word_end_after(cursor_);
    bool first = true;
    // Going byte by byte is enough because only ASCII bytes change, and none changes length, so
    // `end` stays valid.
    for (std::size_t at = cursor_; at < end; ++at) {
        char& c = text_[at];
        const bool in_word = is_word(static_cast<unsigned char>(c));
        const bool upper = to == WordCase::Upper || (to == WordCase::Capital && first);
        if (static_cast<unsigned char>(c) < 0x80)
            c = upper ? text::ascii_upper(c) : text::ascii_lower(c);
        // A UTF-8 byte belongs to a letter: the first one ends the word's first character.
        if (in_word && (static_cast<unsigned char>(c) & 0xC0) != 0x80)
            first = false;
        if (!in_word)
            first = true;
    }
    cursor_ = end;
}

} // namespace lineedit
