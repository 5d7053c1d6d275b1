#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

// WinHTTP reports a failed connect or name look-up without the socket's or the resolver's
// error; trying the same again with Winsock finds it. Nothing is sent.
namespace http::winhttp {

// The resolver's error for `host` (a domain, or an address, IPv6 in brackets); 0 when it
// resolves now.
int resolve_error(std::string_view host);

// The socket error that a TCP connect to `host` meets, trying each of its addresses until
// `deadline`; 0 when one connects, or none failed in time.
int connect_error(std::string_view host, std::uint16_t port,
                  std::chrono::steady_clock::time_point deadline);

} // namespace http::winhttp
