#include "shellwords/split.h"

#include "text/posix_quoted.h"

#include <algorithm>

namespace shellwords {
namespace {

enum class State {
    Between,       // outside any word
    Word,          // inside a word, outside quotes
    Escaped,       // after a backslash outside quotes
    Single,        // inside single quotes
    Double,        // inside double quotes
    DoubleEscaped, // after a backslash inside double quotes
    Comment,       // after # at the start of a word
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool escapable_in_double_quotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\';
}

class Splitter {
public:
    void feed(char c) {
        switch (state_) {
        case State::Between:
            if (is_blank(c))
                return;
            if (c == '#') {
                state_ = State::Comment;
                return;
            }
            unquoted(c);
            return;
        case State::Word:
            if (is_blank(c))
                end_word();
            else
                unquoted(c);
            return;
        case State::Escaped:
            // A backslash before a line feed joins the lines: neither stays, and between
            // words no word comes of it.
            if (c != '\n') {
                word_ += c;
                in_word_ = true;
            }
            state_ = in_word_ ? State::Word : State::Between;
            return;
        case State::Single:
            if (c == '\'')
                state_ = State::Word;
            else
                word_ += c;
            return;
        case State::Double:
            if (c == '"')
                state_ = State::Word;
            else if (c == '\\')
                state_ = State::DoubleEscaped;
            else
                word_ += c;
            return;
        case State::DoubleEscaped:
            if (c != '\n') {
                if (!escapable_in_double_quotes(c))
                    word_ += '\\';
                word_ += c;
            }
            state_ = State::Double;
            return;
        case State::Comment:
            if (c == '\n')
                state_ = State::Between;
            return;
        }
    }

    error::Result<std::vector<std::string>> finish() && {
        switch (state_) {
        case State::Single:
        case State::Double:
        case State::DoubleEscaped:
            return error::fail("missing closing quote");
        case State::Escaped:
            // A backslash that ends the line escapes nothing and stays.
            word_ += '\\';
            end_word();
            break;
        case State::Word:
            end_word();
            break;
        case State::Between:
        case State::Comment:
            break;
        }
        return std::move(words_);
    }

private:
    // A character outside quotes that starts or continues a word.
    void unquoted(char c) {
        switch (c) {
        case '\'':
            state_ = State::Single;
            break;
        case '"':
            state_ = State::Double;
            break;
        case '\\':
            state_ = State::Escaped;
            return; // the word starts only if the next character is kept
        default:
            word_ += c;
            state_ = State::Word;
        }
        in_word_ = true;
    }

    void end_word() {
        words_.push_back(std::move(word_));
        word_.clear();
        in_word_ = false;
        state_ = State::Between;
    }

    State state_ = State::Between;
    bool in_word_ = false; // a word has begun, possibly still empty (as with '')
    std::string word_;
    std::vector<std::string> words_;
};

} // namespace

error::Result<std::vector<std::string>> split(std::string_view line) {
    Splitter splitter;
    for (char c : line)
        splitter.feed(c);
    return std::move(splitter).finish();
}

std::string quote(std::string_view word) {
    auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("-_./:=@,+%^").find(c) != std::string_view::npos;
    };
    if (!word.empty() && std::all_of(word.begin(), word.end(), plain))
        return std::string(word);
    return text::posix_quoted(word);
}

} // namespace shellwords
