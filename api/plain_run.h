#pragma once

#include <cstddef>
#include <string_view>

namespace api {

// Where the bytes from `at` on stop being plain: printable ASCII or DEL, but for the quote and
// the backslash. A string of them is taken by json::Reader::take_plain_strings as it stands, and
// every JSON reader passes over them alike, one column each. Sixteen bytes at a time with SSE2.
std::size_t plain_run_end(std::string_view text, std::size_t at);

} // namespace api
