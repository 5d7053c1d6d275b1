#pragma once

#include "error/error.h"
#include "jsonrpc/caller.h"

#include <cstdint>
#include <string_view>

namespace jsonrpc {

// The outcome of a call to request `id` from its answer's whole body, as kept after the
// first-piece check: "Malformed request" for an empty one, else the answer checked, its result
// handed to `read` and its identifier compared with `id`.
error::Result<void> settle_answer(std::string_view body, const ResultReader& read,
                                  std::uint64_t id);

} // namespace jsonrpc
