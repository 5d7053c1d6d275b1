#pragma once

#include <string>
#include <string_view>

namespace text {

// One word in single quotes, as a POSIX shell reads it: every byte literal, a single quote
// written as '\''.
std::string posix_quoted(std::string_view text);

} // namespace text
