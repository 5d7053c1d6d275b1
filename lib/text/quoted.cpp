/*
 * Makes text fit for one line of a message. Both public functions run the same loop, which takes
 * one UTF-8 character at a time off the front of the view and writes it as it is, as a short
 * escape or in hex. They differ in the outer quotes and in whether inner quotes and backslashes
 * are escaped. Invalid bytes are written in hex too, so bad input is not an error.
 */
#include "text/quoted.h"

#include "unicode/printable.h"
#include "unicode/utf8_decode.h"

#include <charconv>
#include <cstdint>

namespace text {

namespace {

// Eight hex digits hold any 32-bit value, so the conversion always fits.
void append_hex(std::string& out, char marker, std::uint32_t value) {
    char digits[8];
    auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    out += '\\';
    out += marker;
    out += '{';
    out.append(digits, end);
    out += '}';
}

// Whether a double quote and a backslash, printable as they are, get a backslash before them.
enum class Quotes { Escaped, Kept };

void append_escaped(std::string& out, std::string_view text, Quotes quotes) {
    while (!text.empty()) {
        const auto decoded = unicode::decode_utf8(text);
        if (!decoded) {
            // The cast keeps 0xFF as ff; a signed char would widen to ffffffff.
            append_hex(out, 'x', static_cast<unsigned char>(text[0]));
            // Drops a single byte, so that decoding starts afresh at the next one and a valid
            // character after a bad byte survives.
            text.remove_prefix(1);
            continue;
        }
        const char32_t c = decoded->code_point;
        // Adds only the backslash; the character itself follows from the default branch below.
        if (quotes == Quotes::Escaped && (c == '"' || c == '\\'))
            out += '\\';
        switch (c) {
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
            if (!unicode::is_printable(c))
                append_hex(out, 'u', c);
            else
                out.append(text.substr(0, decoded->length));
        }
        text.remove_prefix(decoded->length);
    }
}

} // namespace

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    append_escaped(out, text, Quotes::Escaped);
    out += '"';
    return out;
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text, Quotes::Kept);
    return out;
}

} // namespace text
