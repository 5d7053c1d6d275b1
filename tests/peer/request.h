#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace peer {

struct Header {
    std::string name; // as received
    std::string value;
};

// One HTTP/1.1 request as the peer received it.
struct Request {
    std::size_t connection = 0; // the connection's number, counting from 0 in order of accept
    std::string head;           // request line and header lines up to the empty line, verbatim
    std::string method;
    std::string target;
    std::string version;
    std::vector<Header> headers; // in order of arrival
    std::string body;

    // The first header of that name, compared without regard to case.
    std::optional<std::string_view> header(std::string_view name) const;
    // The raw JSON text of a top-level member of a compact, flat JSON object body such as a
    // JSON-RPC request: `42` for "id", `"get_swaps"` for "method" (quotes kept).
    std::optional<std::string_view> json_member(std::string_view name) const;
    // The request's "id" text, or "null" when there is none.
    std::string id_json() const;
};

// Parses a request head (through the empty line). Returns nothing when it is not one.
std::optional<Request> parse_head(std::string_view head);
// The announced body length; 0 without Content-Length, nothing when it is not a number.
std::optional<std::size_t> content_length(const Request& request);

} // namespace peer
