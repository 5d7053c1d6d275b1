#include "json_writer.h"

#include "unicode/surrogates.h"
#include "unicode/utf8_decode.h"

namespace fuzz {

namespace {

void append_escape(std::string& out, std::uint32_t unit) {
    constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(unit >> shift) & 0xF];
}

// The code point of the UTF-8 sequence at `text[i]`, advancing `i` past it. The text comes
// from a reader that checked its UTF-8.
std::uint32_t next_code_point(std::string_view text, std::size_t& i) {
    const auto decoded = unicode::decode_utf8(text.substr(i));
    // A failed decode still moves on by one byte, so the loop in write_string ends.
    i += decoded ? decoded->length : 1;
    return decoded ? decoded->code_point : 0xFFFD;
}

} // namespace

void write_string(std::string& out, std::string_view text, bool ascii_only) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            append_escape(out, c);
            ++i;
        } else if (c < 0x80 || !ascii_only) {
            out += static_cast<char>(c);
            ++i;
        } else {
            std::uint32_t cp = next_code_point(text, i);
            if (cp >= unicode::first_supplementary) {
                append_escape(out, unicode::high_surrogate_of(cp));
                append_escape(out, unicode::low_surrogate_of(cp));
            } else {
                append_escape(out, cp);
            }
        }
    }
    out += '"';
}

} // namespace fuzz
