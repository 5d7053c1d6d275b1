#pragma once

#include "error/error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jsonrpc {

struct Id {
    enum class Kind { Null, Number, String };
    Kind kind = Kind::Null;
    std::uint64_t number = 0;
    std::string text; // for Kind::String, decoded

    bool matches(std::uint64_t request_id) const {
        return kind == Kind::Number && number == request_id;
    }
    std::string to_text() const; // decimal, the string without quotes, or "null"
};

struct ErrorObject {
    std::int32_t code = 0;
    std::string message;
    std::optional<std::string> data; // raw JSON text; null counts as absent

    // One-line rendering: code name, quoted and escaped message, raw data or absence.
    std::string render() const;
    // The call's error: the rendering as message and as only cause.
    error::Error to_error() const;
};

// "ParseError", ..., "ServerError(<code>)".
std::string code_name(std::int32_t code);

struct Answer {
    Id id;
    std::string_view result; // raw JSON text of "result" (a view into the body) when no error
    std::optional<ErrorObject> error;
};

// Reads a response body as a JSON-RPC 2.0 answer. Failures are "Parse error: " followed by
// the reader's message, with that message once more as the only cause.
error::Result<Answer> read_answer(std::string_view body);

// The same, but an object or array result is only delimited, not checked inside. When its text
// then reads as a whole JSON text and this gives an answer without an error object, read_answer
// gives the same answer. Any failure here calls for read_answer, whose failures it lacks.
error::Result<Answer> read_answer_unchecked(std::string_view body);

} // namespace jsonrpc
