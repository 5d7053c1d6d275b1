#pragma once

#include "error/error.h"
#include "json/number.h"
#include "json/plain_object.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace json {

enum class TokenKind : std::uint8_t {
    ObjectBegin,
    ObjectEnd,
    ArrayBegin,
    ArrayEnd,
    Key,
    String,
    Number,
    True,
    False,
    Null,
    End, // the top value is complete
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text; // Key and String: decoded; Number: as written
    NumberKind number_kind = NumberKind::Unsigned;

    json::Number number() const { return {text, number_kind}; }
};

// A strict RFC 8259 pull reader over one JSON text.
//
// It checks the whole grammar (separators, nesting, numbers, escapes, UTF-8) as it goes and
// never recurses: nesting deeper than `max_depth` is refused. Strings arrive decoded; one without
// escapes is a view into the input, otherwise a view into the reader's own buffer that stays
// valid until the next token.
//
// Every failure's message ends with " at line L column C": the position of the last byte
// consumed, lines and columns counted from 1, columns in bytes. A byte found to be wrong counts
// as consumed; after a line feed the column is 0 until the next byte.
class Reader {
public:
    static constexpr std::size_t max_depth = 128;

    explicit Reader(std::string_view text) : text_(text) {}

    // The kind of the next token, without consuming it. Separators and whitespace before it are
    // consumed.
    error::Result<TokenKind> peek() {
        if (peeked_) // taken without a call: readers peek, then take
            return *peeked_;
        return look_ahead();
    }
    error::Result<Token> next();

    // Consumes the next value whole (a container with everything inside it), still checked.
    error::Result<void> skip_value();
    // Consumes the next value whole and returns its exact text.
    error::Result<std::string_view> raw_value();
    // The same, but an object or array is delimited by its brackets and quotes alone, nesting
    // still limited: nothing inside it is checked. When its text then reads as a JSON text of
    // its own, raw_value() would have consumed exactly that text; its failures are not those of
    // raw_value().
    error::Result<std::string_view> raw_value_unchecked();

    // Succeeds when the top value is complete and only whitespace follows it.
    error::Result<void> finish();

    // A failure with `description` at the current position.
    std::unexpected<error::Error> fail(std::string_view description) const;

    // Takes the next value at once when it is an object of strings in the plain form `Form`
    // (json/plain_object.h). Then `values` holds views of those strings and the result is true.
    // Otherwise nothing is consumed and the result is false, for the value to be read token by
    // token.
    template <class Form>
    error::Result<bool> take_plain_strings(const Form&,
                                           std::span<std::string_view, Form::size> values) {
        if (TRY(peek()) != TokenKind::ObjectBegin || depth_ >= max_depth)
            return false;
        PlainObject found = Form::match(text_.substr(pos_), values);
        if (found.match != PlainMatch::Whole)
            return false;
        take_value(found.length);
        return true;
    }

    std::size_t depth() const { return depth_; }

private:
    enum class State : std::uint8_t { Value, FirstKeyOrEnd, FirstValueOrEnd, Colon, AfterValue };

    error::Result<TokenKind> look_ahead();
    error::Result<TokenKind> classify_value();
    error::Result<void> push(bool object);
    void pop();
    void after_value();
    error::Result<void> scan_literal(std::string_view word);
    error::Result<NumberKind> scan_number();
    template <bool Decode>
    error::Result<std::string_view> scan_string();
    error::Result<void> scan_escape(bool decode);
    error::Result<std::uint32_t> scan_hex4();
    error::Result<void> scan_utf8();
    std::unexpected<error::Error> fail_at_byte(std::string_view description);
    void skip_whitespace();
    bool in_object() const { return nesting_[depth_ - 1]; }
    void take_value(std::size_t length);

    std::string_view text_;
    std::size_t pos_ = 0; // bytes consumed
    std::size_t depth_ = 0;
    std::bitset<max_depth> nesting_; // per level: object (1) or array (0)
    State state_ = State::Value;
    std::optional<TokenKind> peeked_;
    bool done_ = false;
    std::string decoded_;
};

} // namespace json
