#include "jsonrpc/client.h"

#include "jsonrpc/body_start.h"
#include "jsonrpc/request.h"
#include "jsonrpc/settle.h"
#include "jsonrpc/streamed_answer.h"
#include "text/base64.h"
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
                          text::base64(target.username + ":" + target.password));
    return headers;
}

} // namespace

error::Result<Endpoint> parse_endpoint(std::string_view url_text) {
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
    return Endpoint{std::move(where), header_set(target)};
}

Client::Client(std::shared_ptr<const State> state) : state_(std::move(state)) {}

Client Client::create(Endpoint endpoint, http::Runtime& runtime, ClientSettings settings) {
    return Client(std::make_shared<const State>(runtime, std::move(endpoint.target),
                                                std::move(endpoint.headers), settings));
}

error::Result<Client> Client::create(std::string_view url_text, http::Runtime& runtime,
                                     ClientSettings settings) {
    return create(TRY(parse_endpoint(url_text)), runtime, settings);
}

std::uint64_t Client::next_id() const {
    return state_->next_id.fetch_add(1, std::memory_order_relaxed);
}

error::Result<http::Response> Client::exchange(std::uint64_t id, std::string_view method,
                                               http::BodySink* sink) const {
    const auto& s = *state_;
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
        .body_sink = sink,
    };
    auto response = TRY(s.runtime.post(std::move(request)));
    if (response.status < 200 || response.status > 299)
        return error::fail("Request rejected `" + std::to_string(response.status) + "`");
    return response;
}

error::Result<void> Client::call(std::string_view method, const ResultReader& read) {
    std::uint64_t id = next_id();
    auto response = TRY(exchange(id, method, nullptr));
    return settle_answer(response.body, read, id);
}

error::Result<void> Client::call_for_each(std::string_view method, ArrayElements& elements) {
    std::uint64_t id = next_id();
    StreamedAnswer answer(id, elements);
    TRY(exchange(id, method, &answer));
    return answer.settle();
}

} // namespace jsonrpc
