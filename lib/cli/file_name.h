#pragma once

#include <optional>
#include <string_view>

namespace cli {

// The last component of `path` as a path library names it: trailing separators and "." steps
// do not count, and ".." or a bare root leave no name. The separators are the platform's:
// either slash on Windows, the forward one elsewhere.
std::optional<std::string_view> file_name(std::string_view path);

} // namespace cli
