#pragma once

#include <string_view>

namespace cli {

bool valid_utf8(std::string_view text);

} // namespace cli
