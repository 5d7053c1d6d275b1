#pragma once

#include "error/error.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace http {

// Looks at the first non-empty piece of a response body as it arrives. Returns how many of
// its leading bytes to drop, or the error that ends the exchange.
using FirstPieceCheck = error::Result<std::size_t> (*)(std::string_view piece);

// Takes a response body piece by piece as it arrives, in place of Response::body, after the
// first-piece check and within the size limit.
class BodySink {
public:
    virtual ~BodySink() = default;
    // Once, before the first piece, when the response announced the length of its body.
    virtual void announced(std::size_t length) = 0;
    // A failure ends the exchange with that error.
    virtual error::Result<void> take(std::string_view piece) = 0;
};

// Where a request goes, in the parts a URL parser gave: none of them is parsed again, so a
// host that the URL Standard allows and libcurl's own URL parser refuses still works.
struct Target {
    bool tls = false; // "https"; plain "http" otherwise
    // As serialized in the URL: a domain in ASCII, an IPv4 address, or an IPv6 address in
    // brackets.
    std::string host;
    std::uint16_t port = 80;
    std::string path_and_query = "/"; // the request target, sent as it is
};

// One POST. Plain "http" speaks HTTP/1.1; "https" offers h2, then http/1.1, by ALPN.
struct Request {
    Target target;
    // Complete header lines without line end ("accept: application/json"). Nothing else
    // is sent but the framing headers: Host and Content-Length (or the HTTP/2 equivalents).
    std::vector<std::string> headers;
    std::string body;
    // The limits, which the caller sets. The largest response body kept, both as announced
    // and as received.
    std::size_t max_response_body = 0;
    // Limit over the whole exchange, from connecting to the last byte of the body.
    std::chrono::milliseconds time_limit{0};
    // A pooled connection idle for longer than this is not used again.
    std::chrono::seconds idle_limit{0};
    FirstPieceCheck check_first_piece = nullptr;
    BodySink* body_sink = nullptr; // must outlive the exchange
};

enum class Protocol { Http1_1, Http2, Other };

// The answer to a request. A final status outside 200 to 299 ends the exchange after the
// head: such a response comes back with an empty body, which was not read (one that has no
// body at all completes normally and leaves its connection in the pool).
struct Response {
    long status = 0;
    std::string body; // without the bytes the first-piece check dropped; empty for a sink
    Protocol protocol = Protocol::Other;
};

// The message of a response body above the limit.
inline constexpr std::string_view too_big = "The HTTP message was too big";

} // namespace http
