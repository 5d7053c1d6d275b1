#pragma once

#include <string>
#include <string_view>

namespace json {

// Appends `text` as a JSON string: quotes, backslash and control characters escaped, every
// other byte as it is.
void append_string(std::string& out, std::string_view text);

} // namespace json
