#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace jsonrpc {

// The compact request body of a call without parameters:
// {"jsonrpc":"2.0","id":<id>,"method":"<method>"}.
std::string write_request(std::uint64_t id, std::string_view method);

} // namespace jsonrpc
