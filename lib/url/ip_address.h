#pragma once

#include "error/error.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace url {

using Ipv6Address = std::array<std::uint16_t, 8>;

// True when the last dot-separated label (a trailing dot ignored) is decimal digits or an
// IPv4 number in any radix, which makes the whole host an IPv4 address or a failure.
bool ends_in_a_number(std::string_view domain);

// Dotted IPv4 in one to four parts, each decimal, octal ("0" prefix) or hex ("0x" prefix).
error::Result<std::uint32_t> parse_ipv4(std::string_view text);
std::string serialize_ipv4(std::uint32_t address);

// The text between the brackets, with "::" compression and a trailing dotted IPv4 part.
error::Result<Ipv6Address> parse_ipv6(std::string_view text);
// Lower-case hex pieces, the first longest run of two or more zero pieces as "::".
std::string serialize_ipv6(const Ipv6Address& address);

} // namespace url
