#include "text/quoted.h"

#include "unicode/printable.h"
#include "unicode/utf8_decode.h"

#include <charconv>
#include <cstdint>

namespace text {

namespace {

void append_hex(std::string& out, char marker, std::uint32_t value) {
    char digits[8];
    auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    out += '\\';
    out += marker;
    out += '{';
    out.append(digits, end);
    out += '}';
}

} // namespace

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        const auto decoded = unicode::decode_utf8(text);
        if (!decoded) {
            append_hex(out, 'x', static_cast<unsigned char>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        switch (decoded->code_point) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (!unicode::is_printable(decoded->code_point))
                append_hex(out, 'u', decoded->code_point);
            else
                out.append(text.substr(0, decoded->length));
        }
        text.remove_prefix(decoded->length);
    }
    out += '"';
    return out;
}

} // namespace text
