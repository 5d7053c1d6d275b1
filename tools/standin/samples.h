#pragma once

#include <optional>
#include <string_view>

namespace standin {

// A plausible "result" for each controller method, as raw JSON text: a few swaps, two
// rendezvous points (one without an address), amounts with decimals.
std::optional<std::string_view> sample_result(std::string_view method);

} // namespace standin
