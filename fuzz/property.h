#pragma once

#include <string>
#include <string_view>

// Checks of properties inside fuzz targets. A broken property aborts, so that libFuzzer keeps
// the input as a crash artifact like any sanitizer finding.
namespace fuzz {

// Prints the property and the detail to standard error, then aborts.
[[noreturn]] void violated(std::string_view property, std::string_view detail = {});

inline void require(bool holds, std::string_view property) {
    if (!holds) [[unlikely]]
        violated(property);
}

// `text` between double quotes with control and non-UTF-8 bytes escaped, for details.
std::string shown(std::string_view text);

} // namespace fuzz
