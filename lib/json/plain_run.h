#pragma once

#include <cstddef>
#include <string_view>

namespace json {

// Where the bytes from `at` on stop being plain: ASCII but for control bytes, the quote and the
// backslash. A JSON string of them means exactly its bytes, which every reader passes over one
// column each; Reader::take_plain_strings takes such strings as they stand. The reader's own
// scan, sixteen bytes at a time with SSE2.
std::size_t plain_run_end(std::string_view text, std::size_t at);

} // namespace json
