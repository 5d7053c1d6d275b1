// A whole response body through the client's answer checks: the first-bytes check, the
// JSON-RPC envelope, then every typed reader of the controller API on the result.
#include "api_readers.h"
#include "jsonrpc/answer.h"
#include "jsonrpc/body_start.h"
#include "property.h"
#include "reader_message.h"
#include "reference_json.h"
#include "text/quoted.h"
#include "json/read.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::string_view parse_error_prefix = "Parse error: ";

// Locates the quoted message in the rendering, then the raw data after it, so that the text around
// them can be tested for line ends separately from the data.
void check_error_object(const jsonrpc::ErrorObject& object) {
    std::string rendering = object.render();
    error::Error error = object.to_error();
    fuzz::require(error.message == rendering && error.causes == std::vector{rendering},
                  "an error object's error is its rendering, once more as the only cause");
    // The raw data is shown exactly as received, line ends and all; the rest is one line.
    std::string quoted_message = text::quoted(object.message);
    std::size_t at = rendering.find(quoted_message);
    fuzz::require(at != std::string::npos, "the rendering holds the quoted message");
    // Searching for the data starts behind the message, so a message that happens to contain the
    // same characters is not mistaken for it.
    std::string_view rest = std::string_view(rendering).substr(at + quoted_message.size());
    if (object.data) {
        std::size_t data_at = rest.find(*object.data);
        fuzz::require(data_at != std::string_view::npos, "the rendering holds the raw data");
        // What remains is the text between message and data. A line end inside the data, as in an
        // object spread over two lines, therefore does not fail the one-line test below.
        rest = rest.substr(0, data_at);
    }
    fuzz::require(std::string_view(rendering).substr(0, at).find('\n') == std::string::npos &&
                      rest.find('\n') == std::string_view::npos,
                  "the rendering is one line but for the raw data");
    fuzz::require(!jsonrpc::code_name(object.code).empty(), "every code has a name");
    if (object.data) {
        // An object sent with "data": null must arrive here with no data at all, not with the text
        // null.
        fuzz::require(*object.data != "null", "a null data counts as absent");
        fuzz::require(json::read<json::Raw>(*object.data).has_value(), "data is a JSON text");
    }
}

// Takes the body as well as the result because the result must point into it: it is a view, usable
// only while the body's bytes live.
void check_result(std::string_view body, std::string_view result) {
    fuzz::require(result.data() >= body.data() &&
                      result.data() + result.size() <= body.data() + body.size(),
                  "the result is a view into the body");
    auto raw = json::read<json::Raw>(result);
    // Equality with the raw text also rules out blanks around the value: for a result of " 1" the
    // raw text would be "1" and the check would fail.
    fuzz::require(raw && raw->text == result, "the result is one whole JSON value");
    // Most results fit few of the types, so a refusal by a reader is expected here; each check
    // decides by itself what counts as a violation.
    for (const fuzz::ApiReader& reader : fuzz::api_readers())
        reader.check(result);
}

// The text form and the matching rule are tested per kind, since a number id is the one kind
// required to match a number.
void check_id(const jsonrpc::Id& id) {
    using Kind = jsonrpc::Id::Kind;
    std::string text = id.to_text();
    switch (id.kind) {
    case Kind::Null:
        fuzz::require(text == "null", "a null id reads null");
        break;
    case Kind::Number:
        fuzz::require(text == std::to_string(id.number) && id.matches(id.number),
                      "a number id reads as its decimal and matches its number");
        break;
    case Kind::String:
        // A string id must not match the number 0, even when its text is "0".
        fuzz::require(text == id.text && !id.matches(0), "a string id reads as itself");
        break;
    }
}

// Counts the blanks before the first other character; a body of nothing but blanks gives its full
// length, so the count is never npos.
std::size_t leading_json_whitespace(std::string_view body) {
    std::size_t n = body.find_first_not_of(" \t\n\r");
    return n == std::string_view::npos ? body.size() : n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);

    // The start check and the full read below run independently. A body may pass here and still be
    // a bad answer, as a lone "{" shows.
    auto start = jsonrpc::check_body_start(body);
    if (!start)
        fuzz::require(start.error().message == "Malformed request" && start.error().causes.empty(),
                      "a bad start is a malformed request");
    else
        fuzz::require(*start < 128 && (body[*start] == '{' || body[*start] == '['),
                      "the start is an object or an array within the first bytes");

    auto answer = jsonrpc::read_answer(body);
    if (!answer) {
        const error::Error& error = answer.error();
        fuzz::require(error.causes.size() == 1 &&
                          error.message == std::string(parse_error_prefix) + error.causes[0],
                      "a bad answer is a parse error with the reader's message as cause");
        if (!fuzz::names_position_in(error.causes[0], body))
            fuzz::violated("a bad answer's message names a place in the body", error.causes[0]);
        // A refused body has no id, error or result to look at, so the run ends here.
        return 0;
    }

    json::Reader plain(body);
    fuzz::require(plain.skip_value() && plain.finish(), "an answer is read from valid JSON");
    auto reference = fuzz::reference_parse(body, json::Reader::max_depth);
    fuzz::require(reference.verdict != fuzz::ReferenceParse::Verdict::Rejected,
                  "the reference accepts what the answer reader accepts");
    std::size_t blanks = leading_json_whitespace(body);
    // With 128 or more leading blanks the start lies outside the range the first-bytes check may
    // return, so nothing is required of it. With 3 blanks the check must succeed and give 3.
    if (blanks < 128)
        fuzz::require(start && *start == blanks, "an answer passes the first-bytes check");

    check_id(answer->id);
    // The result is examined only when there is no error object.
    if (answer->error)
        check_error_object(*answer->error);
    else
        check_result(body, answer->result);
    return 0;
}
