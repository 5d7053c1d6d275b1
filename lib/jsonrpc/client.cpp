#include "jsonrpc/client.h"

#include "http/base64.h"
#include "jsonrpc/answer.h"
#include "jsonrpc/body_start.h"
#include "jsonrpc/request.h"
#include "url/url.h"

#include <atomic>
#include <string>
#include <vector>

namespace jsonrpc {

struct Client::State {
    http::Runtime& runtime;
    http::Target target; // as parsed: the credentials and fragment never reach libcurl
    std::vector<std::string> headers;
    ClientSettings settings;
    mutable std::atomic<std::uint64_t> next_id{0};
};

namespace {

constexpr std::string_view invalid_url = "Invalid Url: ";

std::vector<std::string> header_set(const url::Url& target) {
    std::vector<std::string> headers = {"content-type: application/json",
                                        "accept: application/json"};
    // The credentials go as they stand in the URL, percent-encoded.
    if (!target.password.empty())
        headers.push_back("authorization: Basic " +
                          http::base64(target.username + ":" + target.password));
    return headers;
}

std::unexpected<error::Error> result_parse_error(const error::Error& reader_error) {
    const std::string& message = reader_error.message;
    return error::fail("Parse error: " + message, {message});
}

error::Result<void> check_id(const Answer& answer, std::uint64_t id) {
    if (!answer.id.matches(id))
        return error::fail("request ID=" + answer.id.to_text() + " is not a pending call");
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

// With a strict reader the result's inside is checked once, by the reader: the answer around
// it is read unchecked first. A failure of either has the answer read again with every byte
// checked, so that what fails first in the text is what is reported.
error::Result<void> settle_strict(std::string_view body, const ResultReader& read,
                                  std::uint64_t id) {
    auto answer = read_answer_unchecked(body);
    if (!answer || answer->error)
        return settle_checked(body, read, id);
    if (auto value = read(answer->result); !value) {
        TRY(read_answer(body));
        return result_parse_error(value.error());
    }
    return check_id(*answer, id);
}

error::Result<void> settle(const http::Response& response, const ResultReader& read,
                           std::uint64_t id) {
    if (response.status < 200 || response.status > 299)
        return error::fail("Request rejected `" + std::to_string(response.status) + "`");
    if (response.body.empty())
        return error::fail("Malformed request");
    return settle_strict(response.body, read, id);
}

} // namespace

Client::Client(std::shared_ptr<const State> state) : state_(std::move(state)) {}

error::Result<Client> Client::create(std::string_view url_text, http::Runtime& runtime,
                                     ClientSettings settings) {
    auto parsed = url::parse(url_text);
    if (!parsed)
        return error::fail(std::string(invalid_url) + "Invalid URL: " + parsed.error().message);
    auto& target = *parsed;
    if (!target.host || target.host->empty())
        return error::fail(std::string(invalid_url) + "Invalid host");
    target.fragment.reset();
    if (target.scheme != "http" && target.scheme != "https")
        return error::fail(std::string(invalid_url) +
                           "URL scheme not supported, expects 'http' or 'https'");
    http::Target where{
        .tls = target.scheme == "https",
        .host = *target.host,
        .port = target.port_or_default().value_or(0), // both schemes have a default
        .path_and_query = target.path_and_query(),
    };
    return Client(
        std::make_shared<const State>(runtime, std::move(where), header_set(target), settings));
}

error::Result<void> Client::call(std::string_view method, const ResultReader& read) {
    const auto& s = *state_;
    std::uint64_t id = s.next_id.fetch_add(1, std::memory_order_relaxed);
    std::string body = write_request(id, method);
    if (body.size() > s.settings.max_request_body)
        return error::fail("The request body was too large");
    http::Request request{
        .target = s.target,
        .headers = s.headers,
        .body = std::move(body),
        .max_response_body = s.settings.max_response_body,
        .time_limit = s.settings.time_limit,
        .idle_limit = s.settings.idle_limit,
        .check_first_piece = check_body_start,
    };
    auto response = TRY(s.runtime.post(std::move(request)));
    return settle(response, read, id);
}

} // namespace jsonrpc
