#pragma once

#include <string_view>
#include <vector>

namespace unicode {

// White space as Unicode defines it (the White_Space property), read from UTF-8 text.
// Bytes that are not valid UTF-8 count as ordinary characters.

std::string_view trim(std::string_view text);
std::vector<std::string_view> split_whitespace(std::string_view text);

} // namespace unicode
