#pragma once

#include <string>
#include <string_view>

namespace cli {

bool valid_utf8(std::string_view text);

// `text` fit to be shown: each maximal ill-formed subsequence becomes U+FFFD.
std::string lossy_utf8(std::string_view text);

} // namespace cli
