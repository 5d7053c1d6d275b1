#include "jsonrpc/body_start.h"

namespace jsonrpc {

error::Result<std::size_t> check_body_start(std::string_view piece) {
    constexpr std::size_t inspected = 128;
    auto start = piece.substr(0, inspected).find_first_not_of(" \t\n\f\r");
    if (start == std::string_view::npos || (piece[start] != '{' && piece[start] != '['))
        return error::fail("Malformed request");
    return start;
}

} // namespace jsonrpc
