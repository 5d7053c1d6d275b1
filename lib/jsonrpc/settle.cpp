#include "jsonrpc/settle.h"

#include "jsonrpc/answer.h"
#include "text/quoted.h"

#include <string>

namespace jsonrpc {

namespace {

std::unexpected<error::Error> result_parse_error(const error::Error& reader_error) {
    const std::string& message = reader_error.message;
    return error::fail("Parse error: " + message, {message});
}

error::Result<void> check_id(const Answer& answer, std::uint64_t id) {
    if (!answer.id.matches(id))
        return error::fail("request ID=" + text::escaped(answer.id.to_text()) +
                           " is not a pending call");
    return {};
}

error::Result<void> settle_checked(std::string_view body, const ResultReader& read,
                                   std::uint64_t id) {
    auto answer = TRY(read_answer(body));
    if (answer.error)
        return std::unexpected(answer.error->to_error());
    if (auto value = read(answer.result); !value)
        return result_parse_error(value.error());
    return check_id(answer, id);
}

} // namespace

// With a strict reader the result's inside is checked once, by the reader: the answer around
// it is read unchecked first. A failure of either has the answer read again with every byte
// checked, so that what fails first in the text is what is reported.
error::Result<void> settle_answer(std::string_view body, const ResultReader& read,
                                  std::uint64_t id) {
    if (body.empty())
        return error::fail("Malformed request");
    auto answer = read_answer_unchecked(body);
    if (!answer || answer->error)
        return settle_checked(body, read, id);
    if (auto value = read(answer->result); !value) {
        TRY(read_answer(body));
        return result_parse_error(value.error());
    }
    return check_id(*answer, id);
}

} // namespace jsonrpc
