#pragma once

#include "error/error.h"
#include "http/runtime.h"
#include "jsonrpc/caller.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jsonrpc {

// Where a client's calls go and the headers each request carries, as read from a URL.
struct Endpoint {
    http::Target target; // without the credentials and fragment
    std::vector<std::string> headers;
};

// Parses `url_text` for a client; connects to nothing. Fails with "Invalid Url: " and what is
// wrong with the URL.
error::Result<Endpoint> parse_endpoint(std::string_view url_text);

// The transport limits of a client. The defaults are the fixed settings of a real client, stated
// here alone; tests make them smaller.
struct ClientSettings {
    std::size_t max_request_body = 10 * 1024 * 1024;
    std::size_t max_response_body = 10 * 1024 * 1024;
    std::chrono::milliseconds time_limit = std::chrono::seconds(60); // one whole call
    std::chrono::seconds idle_limit{90}; // a pooled connection idle longer is dropped
};

// A JSON-RPC 2.0 client over HTTP or HTTPS: each call is one POST of a request without
// parameters to the URL's path and query. A Client is a cheap handle: copies share one
// target, one header set and one request counter, and every client uses the connection
// pool of its run-time.
class Client final : public Caller {
public:
    // Prepares the requests to `endpoint`; connects to nothing. `runtime` must outlive every
    // handle.
    static Client create(Endpoint endpoint, http::Runtime& runtime, ClientSettings settings = {});
    // The same from the URL text, failing as parse_endpoint() does.
    static error::Result<Client> create(std::string_view url_text, http::Runtime& runtime,
                                        ClientSettings settings = {});

    // Leaves the inside of an object or array result to `read` alone when the answer around it
    // is well formed; only a failure has the whole answer read again, checked throughout.
    error::Result<void> call(std::string_view method, const ResultReader& read) override;
    // The usual compact answer is read as it arrives and never kept whole.
    error::Result<void> call_for_each(std::string_view method, ArrayElements& elements) override;

    struct State;

private:
    explicit Client(std::shared_ptr<const State> state);
    // One request to `id`'s call of `method`; the answer's body goes to `sink` when there is one.
    // Fails unless the status is one of success.
    error::Result<http::Response> exchange(std::uint64_t id, std::string_view method,
                                           http::BodySink* sink) const;
    std::uint64_t next_id() const;
    std::shared_ptr<const State> state_;
};

} // namespace jsonrpc
