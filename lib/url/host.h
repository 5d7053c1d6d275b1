#pragma once

#include "error/error.h"

#include <string>
#include <string_view>

namespace url {

// The URL Standard's host parser: "[...]" is an IPv6 address; otherwise an opaque host for
// non-special schemes, or a domain (percent-decoded, IDNA-mapped, possibly an IPv4 address)
// for special ones. Returns the serialized host. `input` is not empty for special schemes.
error::Result<std::string> parse_host(std::string_view input, bool special);

} // namespace url
