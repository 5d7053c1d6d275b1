#pragma once

#include <string_view>

// The parser's fault descriptions, shared by the parser and the host parser.
namespace url::failure {

inline constexpr std::string_view relative_url = "relative URL without a base";
inline constexpr std::string_view empty_host = "empty host";
inline constexpr std::string_view invalid_port = "invalid port number";
inline constexpr std::string_view invalid_ipv4 = "invalid IPv4 address";
inline constexpr std::string_view invalid_ipv6 = "invalid IPv6 address";
inline constexpr std::string_view invalid_domain_character = "invalid domain character";
inline constexpr std::string_view invalid_idn = "invalid international domain name";

} // namespace url::failure
