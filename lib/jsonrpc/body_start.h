#pragma once

#include "error/error.h"

#include <cstddef>
#include <string_view>

namespace jsonrpc {

// Checks the first non-empty piece of a response body: among its first 128 bytes the first
// one that is not a blank (space, tab, line feed, form feed, carriage return) must open an
// object or an array. Returns the count of blanks before it, which are dropped; otherwise
// fails with "Malformed request".
error::Result<std::size_t> check_body_start(std::string_view piece);

} // namespace jsonrpc
