#pragma once

#include "error/error.h"

#include <string>
#include <string_view>

namespace url {

// The URL Standard's domain to ASCII with beStrict false: UTS #46 non-transitional processing
// without STD3 rules, hyphen checks or DNS length checks. `domain` is the percent-decoded
// host; it fails with "invalid international domain name" when it is not UTF-8, when a label
// is refused, or when nothing is left.
error::Result<std::string> domain_to_ascii(std::string_view domain);

} // namespace url
