#pragma once

#include "http/curl/curl_failure.h"

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

namespace http::curl {

// Whether a host as a URL serializes it (a domain, an IPv4 address, an IPv6 address in
// brackets) names a domain, which only a look-up turns into addresses.
bool is_domain(std::string_view host);

// The addresses of `host`, as libcurl's list of resolved addresses takes them
// ("127.0.0.1,[::1]"). The resolver runs on a thread of its own, so waiting for it ends at
// `deadline` (a timeout) however long it takes; a look-up given up on finishes there and
// cleans up after itself. A failure carries the resolver's own text.
std::expected<std::string, CurlFailure> look_up(const std::string& host,
                                                std::chrono::steady_clock::time_point deadline);

} // namespace http::curl
