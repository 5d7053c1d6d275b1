/*
 * Splits JSON text into tokens on demand, without building a tree. state_ says what may come next,
 * depth_ and nesting_ record the open containers, and peeked_ remembers a token that was
 * classified but not yet consumed. look_ahead() classifies a token by its first byte, next()
 * consumes it, and skip_value() and the raw_value functions pass over a whole value. pos_ is
 * shared by all of them and also gives errors their line and column, so it has to be right before
 * fail() is called. finish() comes last and checks that nothing but whitespace follows.
 */
#include "json/reader.h"

#include "json/plain_run.h"

#include "text/decimal.h"
#include "text/hex_digit.h"
#include "unicode/surrogates.h"
#include "unicode/utf8_decode.h"
#include "unicode/utf8_encode.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace json {

namespace {

// Exactly the four characters JSON allows; std::isspace would also accept vertical tab and form
// feed.
bool is_whitespace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// What a byte means inside a string: plain bytes are copied through in the fast loop.
enum class StringByte : std::uint8_t { Plain, Quote, Backslash, Control, NonAscii };

// Entries not set below stay zero, which is Plain because it is the first enumerator, so Plain
// must remain first. Look up with an unsigned char: a plain char may be negative for bytes from
// 0x80.
constexpr std::array<StringByte, 256> string_bytes = [] {
    std::array<StringByte, 256> table{};
    for (int b = 0; b < 0x20; ++b)
        table[b] = StringByte::Control;
    for (int b = 0x80; b < 0x100; ++b)
        table[b] = StringByte::NonAscii;
    table['"'] = StringByte::Quote;
    table['\\'] = StringByte::Backslash;
    return table;
}();

// The token a value starts with, by its first byte; End marks a byte that starts no value.
constexpr std::array<TokenKind, 256> value_starts = [] {
    std::array<TokenKind, 256> table{};
    // Must come before the single entries, as it overwrites the whole table.
    table.fill(TokenKind::End);
    table['{'] = TokenKind::ObjectBegin;
    table['['] = TokenKind::ArrayBegin;
    table['"'] = TokenKind::String;
    table['-'] = TokenKind::Number;
    for (char c = '0'; c <= '9'; ++c)
        table[static_cast<unsigned char>(c)] = TokenKind::Number;
    table['t'] = TokenKind::True;
    table['f'] = TokenKind::False;
    table['n'] = TokenKind::Null;
    return table;
}();

constexpr char simple_escape(char c) {
    switch (c) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '/':
        return '/';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return 0;
    }
}

} // namespace

// Consumes a value whose extent the caller already knows. pos_ must be on the first byte of a
// complete scalar: nothing is checked here, and nesting is not touched.
void Reader::take_value(std::size_t length) {
    pos_ += length;
    peeked_.reset();
    after_value();
}

std::unexpected<error::Error> Reader::fail(std::string_view description) const {
    std::string_view consumed = text_.substr(0, pos_);
    std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(consumed, '\n'));
    std::size_t line_start = consumed.rfind('\n');
    std::size_t column = line_start == std::string_view::npos ? pos_ : pos_ - line_start - 1;
    std::string message(description);
    message += " at line ";
    text::append_decimal(message, line);
    message += " column ";
    text::append_decimal(message, column);
    return error::fail(std::move(message));
}

// Steps over the offending byte first, so that the column names that byte and not the one before
// it. In `01` pos_ is 1 at the second digit and the error says column 2. At the end of the text
// there is nothing to step over.
std::unexpected<error::Error> Reader::fail_at_byte(std::string_view description) {
    if (pos_ < text_.size())
        ++pos_;
    return fail(description);
}

void Reader::skip_whitespace() {
    while (pos_ < text_.size() && is_whitespace(text_[pos_]))
        ++pos_;
}

error::Result<TokenKind> Reader::classify_value() {
    if (pos_ >= text_.size())
        return fail("EOF while parsing a value");
    TokenKind kind = value_starts[static_cast<unsigned char>(text_[pos_])];
    if (kind == TokenKind::End)
        return fail_at_byte("expected value");
    return kind;
}

// Consumes whitespace, commas and colons, and leaves pos_ on the first byte of the token. It must
// not run twice for one token: after a comma is consumed state_ is still AfterValue, so a second
// run would demand another comma. Storing the kind in peeked_ lets callers avoid that.
error::Result<TokenKind> Reader::look_ahead() {
    if (done_)
        return TokenKind::End;
    skip_whitespace();
    bool at_end = pos_ >= text_.size();
    // The zero is a placeholder; at_end tells the end of the text from a real NUL byte in it.
    char c = at_end ? '\0' : text_[pos_];
    TokenKind kind{};
    switch (state_) {
    case State::Value:
        kind = TRY(classify_value());
        break;
    case State::FirstValueOrEnd:
        // A closing bracket is accepted here because no comma has been seen; after a comma it is a
        // trailing comma.
        if (!at_end && c == ']')
            kind = TokenKind::ArrayEnd;
        else
            kind = TRY(classify_value());
        break;
    case State::FirstKeyOrEnd:
        if (at_end)
            return fail("EOF while parsing an object");
        if (c == '}')
            kind = TokenKind::ObjectEnd;
        else if (c == '"')
            kind = TokenKind::Key;
        else
            return fail_at_byte("key must be a string");
        break;
    case State::Colon:
        if (at_end)
            return fail("EOF while parsing an object");
        if (c != ':')
            return fail_at_byte("expected `:`");
        ++pos_;
        skip_whitespace();
        kind = TRY(classify_value());
        break;
    case State::AfterValue:
        if (in_object()) {
            if (at_end)
                return fail("EOF while parsing an object");
            if (c == '}') {
                kind = TokenKind::ObjectEnd;
                break;
            }
            if (c != ',')
                return fail_at_byte("expected `,` or `}`");
            ++pos_;
            skip_whitespace();
            if (pos_ >= text_.size())
                return fail("EOF while parsing an object");
            if (text_[pos_] == '}')
                return fail_at_byte("trailing comma");
            if (text_[pos_] != '"')
                return fail_at_byte("key must be a string");
            kind = TokenKind::Key;
        } else {
            if (at_end)
                return fail("EOF while parsing a list");
            if (c == ']') {
                kind = TokenKind::ArrayEnd;
                break;
            }
            if (c != ',')
                return fail_at_byte("expected `,` or `]`");
            ++pos_;
            skip_whitespace();
            // If the text ends after the comma, this test is passed over and classify_value()
            // reports the end of the text.
            if (pos_ < text_.size() && text_[pos_] == ']')
                return fail_at_byte("trailing comma");
            kind = TRY(classify_value());
        }
        break;
    }
    peeked_ = kind;
    return kind;
}

error::Result<void> Reader::push(bool object) {
    // Checked before the write, so depth_ stays within max_depth. next() has already moved past
    // the bracket, so the column names the bracket that went too deep.
    if (depth_ == max_depth)
        return fail("recursion limit exceeded");
    nesting_[depth_++] = object;
    return {};
}

void Reader::pop() {
    --depth_;
}

// Called after each complete value, containers included. For a container pop() must run first,
// since depth_ has to be that of the parent: the inner `]` of `[[1]]` leaves depth 1 and expects a
// comma or bracket, the outer one leaves 0 and sets done_.
void Reader::after_value() {
    if (depth_ == 0)
        done_ = true;
    else
        state_ = State::AfterValue;
}

// The text of a key or string is a view: into the input when it has no escapes, otherwise into
// decoded_, where the next string with an escape overwrites it. Callers that keep the text longer
// must copy it. Numbers are returned as source text, unconverted.
error::Result<Token> Reader::next() {
    TokenKind kind = TRY(peek());
    peeked_.reset();
    Token token{kind, {}, NumberKind::Unsigned};
    switch (kind) {
    case TokenKind::ObjectBegin:
    case TokenKind::ArrayBegin:
        ++pos_;
        TRY(push(kind == TokenKind::ObjectBegin));
        state_ = kind == TokenKind::ObjectBegin ? State::FirstKeyOrEnd : State::FirstValueOrEnd;
        break;
    case TokenKind::ObjectEnd:
    case TokenKind::ArrayEnd:
        ++pos_;
        pop();
        after_value();
        break;
    case TokenKind::Key:
        token.text = TRY(scan_string<true>());
        state_ = State::Colon;
        break;
    case TokenKind::String:
        token.text = TRY(scan_string<true>());
        after_value();
        break;
    case TokenKind::Number: {
        std::size_t start = pos_;
        token.number_kind = TRY(scan_number());
        token.text = text_.substr(start, pos_ - start);
        after_value();
        break;
    }
    case TokenKind::True:
        TRY(scan_literal("true"));
        after_value();
        break;
    case TokenKind::False:
        TRY(scan_literal("false"));
        after_value();
        break;
    case TokenKind::Null:
        TRY(scan_literal("null"));
        after_value();
        break;
    case TokenKind::End:
        break;
    }
    return token;
}

// Reads tokens until depth_ is back where it started. A scalar takes one pass; `[1, 2]` goes one
// level deeper at the bracket and ends when the closing one returns to base. Closers and keys are
// refused up front, because they start no value.
error::Result<void> Reader::skip_value() {
    TokenKind kind = TRY(peek());
    switch (kind) {
    case TokenKind::ObjectEnd:
    case TokenKind::ArrayEnd:
    case TokenKind::Key:
    case TokenKind::End:
        return fail("expected value");
    default:
        break;
    }
    std::size_t base = depth_;
    do {
        kind = TRY(peek());
        if (kind == TokenKind::String || kind == TokenKind::Key) {
            // Checked but not decoded: nobody looks at the text.
            peeked_.reset();
            TRY(scan_string<false>());
            if (kind == TokenKind::Key)
                state_ = State::Colon;
            else
                after_value();
        } else {
            TRY(next());
        }
    } while (depth_ > base);
    return {};
}

error::Result<std::string_view> Reader::raw_value() {
    // Moves pos_ past whitespace and any comma or colon, so that start is the first byte of the
    // value itself.
    TRY(peek());
    std::size_t start = pos_;
    TRY(skip_value());
    return text_.substr(start, pos_ - start);
}

// Finds the end of a container by counting brackets, without validating what lies between. Both
// kinds of bracket share one count, so use raw_value() where the content must be checked. Scalars
// are passed on to raw_value().
error::Result<std::string_view> Reader::raw_value_unchecked() {
    TokenKind kind = TRY(peek());
    if (kind != TokenKind::ObjectBegin && kind != TokenKind::ArrayBegin)
        return raw_value();
    const std::size_t start = pos_;
    const std::size_t size = text_.size();
    const char* data = text_.data();
    std::size_t open = 0;
    for (std::size_t at = start; at < size; ++at) {
        switch (data[at]) {
        case '{':
        case '[':
            // Adds the levels already open around this value, so the limit is the same one push()
            // applies.
            if (depth_ + ++open > max_depth) {
                pos_ = at + 1;
                return fail("recursion limit exceeded");
            }
            break;
        case '}':
        case ']':
            if (--open > 0)
                break;
            // depth_ was not changed during the scan, so after_value() sees the parent's level,
            // just as it does after a scalar.
            pos_ = at + 1;
            peeked_.reset();
            after_value();
            return text_.substr(start, pos_ - start);
        case '"':
            // On to the closing quote; a backslash takes the byte after it along.
            for (++at;; at += data[at] == '\\' ? 2 : 1) {
                at = plain_run_end(data, at, size);
                if (at >= size) {
                    pos_ = size;
                    return fail("EOF while parsing a string");
                }
                if (data[at] == '"')
                    break;
            }
            break;
        default:
            break;
        }
    }
    pos_ = size;
    return fail("EOF while parsing a value");
}

// done_ is set once the outermost value has ended, so call this after reading it whole. For `1 x`
// the error is at column 3, the x.
error::Result<void> Reader::finish() {
    if (!done_)
        return fail("the value is incomplete");
    skip_whitespace();
    if (pos_ < text_.size())
        return fail_at_byte("trailing characters");
    return {};
}

// Does not look at the byte after the word; in `nullx` the x is left for the next look_ahead() or
// finish() to reject.
error::Result<void> Reader::scan_literal(std::string_view word) {
    for (char expected : word) {
        if (pos_ >= text_.size())
            return fail("EOF while parsing a value");
        if (text_[pos_] != expected)
            return fail_at_byte("invalid literal");
        ++pos_;
    }
    return {};
}

// Checks the grammar and classifies, but converts nothing and checks no range. The last part found
// decides the kind: `-1.5e3` is first Negative, then Fraction, and ends as Exponent. pos_ must be
// on a minus or a digit, which look_ahead() has established.
error::Result<NumberKind> Reader::scan_number() {
    auto digit_here = [this] { return pos_ < text_.size() && is_digit(text_[pos_]); };
    auto skip_digits = [&] {
        while (digit_here())
            ++pos_;
    };
    NumberKind kind = NumberKind::Unsigned;
    if (text_[pos_] == '-') {
        ++pos_;
        kind = NumberKind::Negative;
    }
    if (!digit_here())
        return fail_at_byte("invalid number");
    // Steps over the first digit either way. A zero must stand alone before the point or exponent,
    // so `0.5` passes and `01` fails.
    if (text_[pos_++] == '0') {
        if (digit_here())
            return fail_at_byte("invalid number");
    } else {
        skip_digits();
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        if (!digit_here())
            return fail_at_byte("invalid number");
        skip_digits();
        kind = NumberKind::Fraction;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
            ++pos_;
        if (!digit_here())
            return fail_at_byte("invalid number");
        skip_digits();
        kind = NumberKind::Exponent;
    }
    return kind;
}

// With Decode the escapes are resolved; without it the string is checked just as strictly but
// nothing is copied, and the view returned is the undecoded source. For `"ab\ncd"` with an escape,
// `ab` is appended to decoded_, scan_escape() adds the newline, and the closing quote appends
// `cd`.
template <bool Decode>
error::Result<std::string_view> Reader::scan_string() {
    ++pos_; // the opening quote
    const std::size_t start = pos_;
    std::size_t segment = pos_; // start of the bytes not yet copied to decoded_
    bool escaped = false;
    const std::size_t size = text_.size();
    const char* data = text_.data();
    for (;;) {
        pos_ = plain_run_end(data, pos_, size);
        if (pos_ >= size)
            return fail("EOF while parsing a string");
        switch (string_bytes[static_cast<unsigned char>(data[pos_])]) {
        case StringByte::Quote: {
            std::string_view view = text_.substr(start, pos_ - start);
            if (Decode && escaped) {
                decoded_.append(data + segment, pos_ - segment);
                view = decoded_;
            }
            ++pos_;
            return view;
        }
        case StringByte::Backslash:
            if (Decode) {
                // Cleared at the first escape and not at the start, so a string without escapes
                // leaves earlier decoded text intact.
                if (!escaped)
                    decoded_.clear();
                decoded_.append(data + segment, pos_ - segment);
                escaped = true;
            }
            ++pos_;
            TRY(scan_escape(Decode));
            segment = pos_;
            break;
        case StringByte::Control:
            return fail_at_byte("control character (\\u0000-\\u001F) found while parsing a string");
        case StringByte::NonAscii:
            // The bytes stay in the current segment and are copied with it later, so only pos_
            // moves.
            TRY(scan_utf8());
            break;
        case StringByte::Plain:
            break;
        }
    }
}

error::Result<void> Reader::scan_escape(bool decode) {
    if (pos_ >= text_.size())
        return fail("EOF while parsing a string");
    char c = text_[pos_];
    if (char simple = simple_escape(c)) {
        ++pos_;
        if (decode)
            decoded_ += simple;
        return {};
    }
    if (c != 'u')
        return fail_at_byte("invalid escape");
    ++pos_;
    std::uint32_t cp = TRY(scan_hex4());
    if (unicode::is_low_surrogate(cp))
        return fail("lone trailing surrogate in hex escape");
    if (unicode::is_high_surrogate(cp)) {
        // Near the end of the text substr() gives fewer than two characters, which also fails the
        // comparison.
        if (text_.substr(pos_, 2) != "\\u")
            return fail("lone leading surrogate in hex escape");
        pos_ += 2;
        std::uint32_t low = TRY(scan_hex4());
        if (!unicode::is_low_surrogate(low))
            return fail("lone leading surrogate in hex escape");
        cp = unicode::joined_surrogates(cp, low);
    }
    if (decode)
        unicode::append_utf8(decoded_, cp);
    return {};
}

// Takes exactly four digits, so the value is at most 0xFFFF: `00e9` gives 14 * 16 + 9 = 233.
error::Result<std::uint32_t> Reader::scan_hex4() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos_ >= text_.size())
            return fail("EOF while parsing a string");
        char c = text_[pos_];
        const int digit = text::hex_digit_value(c);
        if (digit < 0)
            return fail_at_byte("invalid hex escape");
        value = value * 16 + static_cast<std::uint32_t>(digit);
        ++pos_;
    }
    return value;
}

// Checks one character and moves past it. A sequence cut off by the end of the text is reported as
// an early end, not as invalid UTF-8.
error::Result<void> Reader::scan_utf8() {
    const auto decoded = unicode::decode_utf8(text_.substr(pos_));
    if (decoded) {
        pos_ += decoded->length;
        return {};
    }
    pos_ += decoded.error().broken_at; // on the byte that breaks it, or at the end
    if (pos_ >= text_.size())
        return fail("EOF while parsing a string");
    return fail_at_byte("invalid UTF-8 in string");
}

} // namespace json
