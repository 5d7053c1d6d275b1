#pragma once

#include "error/error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace url {

// A URL parsed by the URL Standard's basic URL parser (no base URL). Components are held in
// their serialized, percent-encoded form; `href()` is the standard serialization.
struct Url {
    std::string scheme;                  // lower case, without ':'
    std::string username;                // percent-encoded; empty when none
    std::string password;                // percent-encoded; empty when none
    std::optional<std::string> host;     // serialized host (IPv6 in brackets); absent for no host
    std::optional<std::uint16_t> port;   // absent when none or the scheme's default
    std::string path;                    // serialized path ("/" at least for special schemes)
    std::optional<std::string> query;    // without '?'
    std::optional<std::string> fragment; // without '#'

    std::string href() const;
    bool special() const;

    // href() without '#' and the fragment.
    std::string href_without_fragment() const;
    // The request target: the path, then '?' and the query when there is one.
    std::string path_and_query() const;
    // The port, else the scheme's default port; absent when there is neither.
    std::optional<std::uint16_t> port_or_default() const;
};

// The default port of a special scheme: 80 for "http" and "ws", 443 for "https" and "wss",
// 21 for "ftp"; absent for "file" and every other scheme.
std::optional<std::uint16_t> default_port(std::string_view scheme);

// Parses `input`. On failure the error's message is one of: "relative URL without a base",
// "empty host", "invalid port number", "invalid IPv4 address", "invalid IPv6 address",
// "invalid domain character", "invalid international domain name".
error::Result<Url> parse(std::string_view input);

} // namespace url
