#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lineedit {

enum class WordCase : unsigned char { Upper, Lower, Capital };

// The line being edited: UTF-8 text and a cursor, a byte offset that the moves keep on the
// boundaries of characters. A character here is a code point with the marks that combine
// with it, so that the cursor never stops inside what shows as one. Bytes that are not UTF-8
// count as characters of their own.
class LineBuffer {
public:
    LineBuffer() = default;
    LineBuffer(std::string text, std::size_t cursor); // a cursor past the end goes to the end

    const std::string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }
    bool empty() const { return text_.empty(); }

    // The boundary after / before `at`; the end / the start stays where it is.
    std::size_t next(std::size_t at) const;
    std::size_t previous(std::size_t at) const;
    // Words of letters and digits, non-ASCII characters counting as letters: the end of the
    // next word after `at`, the start of the word before it.
    std::size_t word_end_after(std::size_t at) const;
    std::size_t word_start_before(std::size_t at) const;
    // A run of anything but spaces and tabs, with the blanks after it: its start before `at`.
    std::size_t blank_word_start_before(std::size_t at) const;

    void move_to(std::size_t at);
    // Replaces the bytes from `from` to `to` and puts the cursor after the new text.
    void replace(std::size_t from, std::size_t to, std::string_view with);
    // Takes the bytes from `from` to `to` out; the cursor keeps its place in the rest.
    std::string erase(std::size_t from, std::size_t to);
    // Swaps the characters before and at the cursor and moves past both; at the end of the
    // line, the two before it. False when the line has no two such characters.
    bool transpose();
    // Drags the word before the cursor past the word after it and moves past both; at the end
    // of the line, the last two words. False when there are no two words.
    bool transpose_words();
    // Changes the case from the cursor to the end of the next word, and moves there. Only
    // ASCII letters change: the other letters have no case tables here and stay as typed.
    // Capital puts a word's first character in upper case and the rest in lower case.
    void change_case(WordCase to);

private:
    std::string text_;
    std::size_t cursor_ = 0;
};

} // namespace lineedit
