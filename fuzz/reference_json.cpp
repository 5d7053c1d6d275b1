/*
 * Runs Boost.JSON's event parser over a whole text and turns its events into a flat list of tokens
 * and a verdict. The parser calls the Recorder in document order, and the pieces of a split
 * string, key or number gather in `part` until the closing event makes them one token. The tokens
 * are handed out only after the parser has ended without error and used all of the text. Including
 * src.hpp compiles the library into this unit, which a program may do only once.
 */
#include "reference_json.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/src.hpp>

namespace fuzz {

namespace {

namespace bj = boost::json;
using json::TokenKind;

// Records every event as a token; strings, keys and numbers may arrive in parts.
struct Recorder {
    // Converted to size_t, -1 is the largest value, so these limits never stop a parse.
    static constexpr std::size_t max_object_size = -1;
    static constexpr std::size_t max_array_size = -1;
    static constexpr std::size_t max_key_size = -1;
    static constexpr std::size_t max_string_size = -1;

    std::vector<ReferenceToken> tokens;
    std::string part;

    // Ends a token with its last piece: "ab" kept by more() and then "c" here give "abc". Events
    // without text pass nothing and record an empty one.
    bool add(TokenKind kind, std::string_view last = {}) {
        part.append(last);
        tokens.push_back({kind, std::move(part)});
        // A moved-from string has no specified content, so it is emptied before the next token.
        part.clear();
        return true;
    }
    bool more(std::string_view text) {
        part.append(text);
        return true;
    }

    bool on_document_begin(bj::error_code&) { return true; }
    bool on_document_end(bj::error_code&) { return true; }
    bool on_array_begin(bj::error_code&) { return add(TokenKind::ArrayBegin); }
    bool on_array_end(std::size_t, bj::error_code&) { return add(TokenKind::ArrayEnd); }
    bool on_object_begin(bj::error_code&) { return add(TokenKind::ObjectBegin); }
    bool on_object_end(std::size_t, bj::error_code&) { return add(TokenKind::ObjectEnd); }
    bool on_string_part(bj::string_view s, std::size_t, bj::error_code&) { return more(s); }
    bool on_string(bj::string_view s, std::size_t, bj::error_code&) {
        return add(TokenKind::String, s);
    }
    bool on_key_part(bj::string_view s, std::size_t, bj::error_code&) { return more(s); }
    bool on_key(bj::string_view s, std::size_t, bj::error_code&) { return add(TokenKind::Key, s); }
    bool on_number_part(bj::string_view s, bj::error_code&) { return more(s); }
    // The three number events drop the converted value and keep the spelling, so 1.0 and 1e0 stay
    // different tokens.
    bool on_int64(std::int64_t, bj::string_view s, bj::error_code&) {
        return add(TokenKind::Number, s);
    }
    bool on_uint64(std::uint64_t, bj::string_view s, bj::error_code&) {
        return add(TokenKind::Number, s);
    }
    bool on_double(double, bj::string_view s, bj::error_code&) { return add(TokenKind::Number, s); }
    bool on_bool(bool b, bj::error_code&) { return add(b ? TokenKind::True : TokenKind::False); }
    bool on_null(bj::error_code&) { return add(TokenKind::Null); }
    // The parser requires these two handlers, though reference_parse turns comments off.
    bool on_comment_part(bj::string_view, bj::error_code&) { return false; }
    bool on_comment(bj::string_view, bj::error_code&) { return false; }
};

} // namespace

ReferenceParse reference_parse(std::string_view text, std::size_t max_depth) {
    bj::parse_options options;
    options.max_depth = max_depth;
    options.allow_comments = false;
    options.allow_trailing_commas = false;
    options.allow_invalid_utf8 = false;
    bj::basic_parser<Recorder> parser(options);
    bj::error_code ec;
    // The false says that no more input follows, so a text that breaks off is an error and not a
    // pause.
    std::size_t used = parser.write_some(false, text.data(), text.size(), ec);

    ReferenceParse result;
    // Tested before the general error case, which would otherwise turn it into a plain rejection.
    if (ec == bj::error::exponent_overflow) {
        result.verdict = ReferenceParse::Verdict::BeyondReference;
        result.reason = ec.message();
    } else if (ec) {
        result.reason = ec.message();
    } else if (used != text.size()) {
        // The parser stops without an error after one complete value, so "1 x" is caught only by
        // the count of bytes used.
        result.reason = "trailing characters";
    } else {
        result.verdict = ReferenceParse::Verdict::Accepted;
        result.tokens = std::move(parser.handler().tokens);
    }
    return result;
}

} // namespace fuzz
