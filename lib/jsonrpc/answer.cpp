/*
 * Turns a JSON-RPC response body into an Answer and renders its error object as text. The body is
 * read into an envelope, with a mask of the members seen; the mask then decides between result and
 * error before the parts move into the Answer. The result remains a view, so the body has to
 * outlive the Answer, while id and error own their text.
 */
#include "jsonrpc/answer.h"

#include "text/decimal.h"
#include "text/quoted.h"
#include "json/read.h"

namespace jsonrpc {

namespace {

// The "jsonrpc" member's only accepted value, "2.0".
struct Version {};

struct WireError {
    std::int32_t code = 0;
    std::string message;
    std::optional<json::Raw> data;
};

// `code` and `message` have to be present, `data` may be missing. Unknown keys are refused here,
// unlike in the envelope: {"code":1,"message":"m","extra":1} fails at `extra`.
constexpr auto json_schema(const WireError*) {
    return json::Record{"ErrorObject", json::field("code", &WireError::code),
                        json::field("message", &WireError::message),
                        json::field("data", &WireError::data)}
        .objects_only()
        .deny_unknown_keys();
}

} // namespace

} // namespace jsonrpc

// Namespace jsonrpc is closed around the two readers because json::Read can be specialized only
// from a namespace that encloses it. They have to come before the envelope code that uses them.
template <>
struct json::Read<jsonrpc::Version> {
    static error::Result<void> read(Reader& reader, jsonrpc::Version&) {
        constexpr std::string_view expected = "a string \"2.0\"";
        if (TRY(reader.peek()) != TokenKind::String)
            return invalid_type(reader, expected);
        Token token = TRY(reader.next());
        if (token.text != "2.0")
            return reader.fail("invalid value: string " + text::quoted(token.text) + ", expected " +
                               std::string(expected));
        return {};
    }
};

template <>
struct json::Read<jsonrpc::Id> {
    static error::Result<void> read(Reader& reader, jsonrpc::Id& out) {
        constexpr std::string_view mismatch = "data did not match any variant of untagged enum Id";
        using Kind = jsonrpc::Id::Kind;
        switch (TRY(reader.peek())) {
        case TokenKind::Null:
            TRY(reader.next());
            out = {Kind::Null, 0, {}};
            return {};
        case TokenKind::Number: {
            Token token = TRY(reader.next());
            // Gives nothing for -1, 1.5 or a number above 18446744073709551615, so a number is
            // kept only when it fits exactly.
            std::optional<std::uint64_t> number = to_u64(token.number());
            if (!number)
                return reader.fail(mismatch);
            out = {Kind::Number, *number, {}};
            return {};
        }
        case TokenKind::String:
            // Copied, because the view may point into the reader's buffer, which changes with the
            // next token.
            out = {Kind::String, 0, std::string(TRY(reader.next()).text)};
            return {};
        default:
            // The value is consumed first, so the failure stands at its end: {"id":{"a":1} gives
            // column 13. A grammar error inside the value is returned instead of the mismatch.
            TRY(reader.skip_value());
            return reader.fail(mismatch);
        }
    }
};

namespace jsonrpc {

namespace {

// Result: json::Raw, or json::UncheckedRaw when the result's inside is checked by its reader.
template <class ResultText>
struct Envelope {
    // Optional, so that a missing member and null are both accepted.
    std::optional<Version> jsonrpc;
    Id id;
    ResultText result; // may be missing; a null result is present
    WireError error;
};

template <class ResultText>
constexpr auto envelope_record =
    json::Record{"Answer", json::field("jsonrpc", &Envelope<ResultText>::jsonrpc),
                 json::field("id", &Envelope<ResultText>::id),
                 json::field("result", &Envelope<ResultText>::result, json::Presence::Optional),
                 json::field("error", &Envelope<ResultText>::error, json::Presence::Optional)}
        .objects_only();

// One bit per field in the order of envelope_record: jsonrpc 1, id 2, result 4, error 8.
// Reordering the fields there means changing these shifts.
constexpr json::FieldSet result_field = 1 << 2;
constexpr json::FieldSet error_field = 1 << 3;

error::Error parse_error(error::Error reader_error) {
    std::string message = std::move(reader_error.message);
    return {"Parse error: " + message, {message}};
}

template <class ResultText>
error::Result<Answer> read_envelope(std::string_view body) {
    json::Reader reader(body);
    Envelope<ResultText> envelope;
    json::FieldSet seen = TRY(json::read_fields(reader, envelope_record<ResultText>, envelope));
    // The bit, not the text, tells that a result was given, so null counts. With id and result
    // seen the mask is 6, and 6 & 4 is nonzero.
    bool has_result = seen & result_field;
    bool has_error = seen & error_field;
    // This check and the next come before finish(), so they win over trailing characters and are
    // placed at the object's closing brace.
    if (has_result && has_error)
        return reader.fail("duplicate field `result and error are mutually exclusive`");
    if (!has_result && !has_error)
        return reader.fail("missing field `result/error`");
    TRY(reader.finish());
    Answer answer{std::move(envelope.id), envelope.result.text, std::nullopt};
    if (has_error) {
        WireError& wire = envelope.error;
        answer.error =
            ErrorObject{wire.code, std::move(wire.message),
                        wire.data ? std::optional<std::string>(wire.data->text) : std::nullopt};
    }
    return answer;
}

} // namespace

std::string Id::to_text() const {
    switch (kind) {
    case Kind::Number:
        return text::decimal(number);
    case Kind::String:
        return text;
    case Kind::Null:
        break;
    }
    return "null";
}

std::string code_name(std::int32_t code) {
    struct Named {
        std::int32_t code;
        std::string_view name;
    };
    static constexpr Named names[] = {
        {-32700, "ParseError"},    {-32600, "InvalidRequest"}, {-32601, "MethodNotFound"},
        {-32602, "InvalidParams"}, {-32603, "InternalError"},  {-32007, "OversizedRequest"},
    };
    for (const Named& named : names)
        if (named.code == code)
            return std::string(named.name);
    return "ServerError(" + text::decimal(code) + ")";
}

std::string ErrorObject::render() const {
    std::string text =
        "ErrorObject { code: " + code_name(code) + ", message: " + text::quoted(message);
    if (data) {
        text += ", data: some(";
        text += *data;
        text += ") }";
    } else {
        text += ", data: none }";
    }
    return text;
}

error::Error ErrorObject::to_error() const {
    std::string text = render();
    return {text, {text}};
}

error::Result<Answer> read_answer(std::string_view body) {
    auto answer = read_envelope<json::Raw>(body);
    if (!answer)
        return std::unexpected(parse_error(std::move(answer).error()));
    return answer;
}

error::Result<Answer> read_answer_unchecked(std::string_view body) {
    // A failure goes out without the "Parse error: " prefix, as it only tells the caller to ask
    // read_answer().
    return read_envelope<json::UncheckedRaw>(body);
}

} // namespace jsonrpc
