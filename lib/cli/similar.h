#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace cli {

// The candidate most similar to `word`, if any is similar enough to suggest.
std::optional<std::string_view> most_similar(std::string_view word,
                                             std::span<const std::string_view> candidates);

} // namespace cli
