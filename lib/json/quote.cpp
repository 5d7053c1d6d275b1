/*
 * Turns arbitrary bytes into a double-quoted text that fits on one line of a message. The input is
 * taken one code point at a time: a decoder gives the code point and its length, and the loop then
 * picks a short escape, a hexadecimal one or the original bytes. Bytes that do not decode are
 * shown by value, so the output still tells what was there.
 */
#include "json/quote.h"

#include "unicode/printable.h"

#include <charconv>
#include <cstdint>

namespace json {

namespace {

struct Decoded {
    std::uint32_t code_point;
    std::size_t length; // 0: the first byte is not valid UTF-8
};

// Decodes the code point at the start of `text`, which must not be empty. The first byte gives the
// length, and each continuation byte adds six bits: for C2 85, 0xC2 & 0x1F is 2, and 2 << 6 | 5 is
// 0x85.
Decoded decode_utf8(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(0);
    if (b0 < 0x80)
        return {b0, 1};
    std::size_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (length == 0 || length > text.size())
        return {0, 0};
    std::uint32_t cp = b0 & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {0, 0};
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length. A smaller value was written with more bytes than it needs, as 0 is in C0
    // 80. Surrogates are refused too.
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {0, 0};
    return {cp, length};
}

void append_hex(std::string& out, char marker, std::uint32_t value) {
    // Eight hexadecimal digits hold any 32-bit value, so to_chars cannot run out of room.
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
    // Exact when nothing needs an escape; escapes make the string grow.
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        Decoded d = decode_utf8(text);
        if (d.length == 0) {
            append_hex(out, 'x', static_cast<unsigned char>(text[0]));
            // Passes over one byte, not the length its first byte announced, so the bytes after it
            // get their own chance to decode. A text cut off after E2 82 becomes \x{e2}\x{82}.
            text.remove_prefix(1);
            continue;
        }
        switch (d.code_point) {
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
            if (!unicode::is_printable(d.code_point))
                append_hex(out, 'u', d.code_point);
            else
                out.append(text.substr(0, d.length));
        }
        text.remove_prefix(d.length);
    }
    out += '"';
    return out;
}

} // namespace json
