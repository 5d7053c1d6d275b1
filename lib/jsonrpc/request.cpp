/*
 * Appends each part to one string; the JSON writer quotes and escapes the method.
 */
#include "jsonrpc/request.h"

#include "text/decimal.h"
#include "json/write.h"

namespace jsonrpc {

std::string write_request(std::uint64_t id, std::string_view method) {
    constexpr std::string_view head = R"({"jsonrpc":"2.0","id":)";
    constexpr std::string_view before_method = R"(,"method":)";
    std::string body;
    // 20 digits fit the largest id; 3 covers two quotes and the brace. Escapes may still grow it.
    body.reserve(head.size() + 20 + before_method.size() + method.size() + 3);
    body += head;
    text::append_decimal(body, id);
    body += before_method;
    json::append_string(body, method);
    body += '}';
    return body;
}

} // namespace jsonrpc
