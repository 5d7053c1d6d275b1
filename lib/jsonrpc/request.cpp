#include "jsonrpc/request.h"

#include <charconv>

namespace jsonrpc {
namespace {

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

std::string write_request(std::uint64_t id, std::string_view method) {
    constexpr std::string_view head = R"({"jsonrpc":"2.0","id":)";
    constexpr std::string_view before_method = R"(,"method":)";
    std::string body;
    body.reserve(head.size() + 20 + before_method.size() + method.size() + 3);
    body += head;
    char digits[20];
    auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    body.append(digits, end);
    body += before_method;
    append_json_string(body, method);
    body += '}';
    return body;
}

} // namespace jsonrpc
