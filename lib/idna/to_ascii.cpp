/*
 * Turns a UTF-8 domain name into its ASCII form. plain_ascii picks out names that need only
 * lower-casing; the rest are decoded, mapped and normalized as a whole, then split at full stops,
 * and convert_label checks and appends each label. The labels share one Bidi, judged after the
 * last of them. The first failure ends the conversion, and its Fault is returned in place of a
 * name.
 */
#include "idna/to_ascii.h"

#include "idna/label_rules.h"
#include "idna/nfc.h"
#include "idna/punycode.h"
#include "idna/uts46_table.h"
#include "text/ascii_case.h"
#include "unicode/utf8_decode.h"

#include <algorithm>

namespace idna {
namespace {

using namespace detail;

constexpr std::size_t longest_to_encode = 1000; // UTF-16 code units
constexpr std::size_t longest_to_decode = 2000; // characters after "xn--"

constexpr std::u32string_view ace_prefix = U"xn--";

std::unexpected<Fault> fail(Fault fault) {
    return std::unexpected(fault);
}

bool ascii(std::u32string_view text) {
    return std::ranges::all_of(text, [](char32_t c) { return c < 0x80; });
}

// Counts code points past U+FFFF twice, as surrogate pairs, so 501 copies of U+1F4A9 count as
// 1002.
std::size_t utf16_length(std::u32string_view text) {
    std::size_t length = text.size();
    for (char32_t c : text)
        length += c > 0xFFFF;
    return length;
}

// What the labels seen so far tell of the bidi rule, which binds once any label is RTL.
struct Bidi {
    bool rtl = false;
    bool broken = false;
};

std::expected<void, Fault> check_label(std::u32string_view label, Bidi& bidi) {
    if (starts_with_mark(label))
        return fail(Fault::leading_mark);
    if (!joiners_allowed(label))
        return fail(Fault::joiner);
    // A broken rule is recorded here, not refused: "1a" is acceptable until another label, such as
    // U+05D0, turns out to be right-to-left.
    const BidiVerdict verdict = bidi_rule(label);
    bidi.rtl = bidi.rtl || verdict.rtl;
    bidi.broken = bidi.broken || !verdict.satisfied;
    return {};
}

// An "xn--" label is kept as it is once what it decodes to passes as a label of its own.
std::expected<void, Fault> check_ace_label(std::u32string_view digits, std::string& out,
                                           Bidi& bidi) {
    // Nothing, or a hyphen, after the prefix would stand for ASCII alone.
    if (digits.empty() || digits.back() == U'-' || digits.size() > longest_to_decode ||
        !ascii(digits))
        return fail(Fault::bad_punycode);
    // Narrowing to char loses nothing, since ascii(digits) held above.
    const std::string encoded(digits.begin(), digits.end());
    const auto decoded = punycode::decode(encoded);
    if (!decoded)
        return fail(Fault::bad_punycode);
    // Mapping and NFC must leave the decoded text unchanged; otherwise different "xn--" labels
    // could stand for one name.
    if (!std::ranges::all_of(*decoded,
                             [](char32_t c) { return valid_properties(c).has_value(); }) ||
        !is_nfc(*decoded))
        return fail(Fault::bad_ace_label);
    if (const auto checked = check_label(*decoded, bidi); !checked)
        return checked;
    out += "xn--";
    out += encoded;
    return {};
}

std::expected<void, Fault> convert_label(std::u32string_view label, std::string& out, Bidi& bidi) {
    if (label.empty())
        return {};
    // Mapping has already lower-cased the label, so an exact comparison also finds what was typed
    // as "XN--".
    if (label.starts_with(ace_prefix))
        return check_ace_label(label.substr(ace_prefix.size()), out, bidi);
    if (const auto checked = check_label(label, bidi); !checked)
        return checked;
    // Returns before the length limit, which binds only labels that need encoding.
    if (ascii(label)) {
        out.append(label.begin(), label.end());
        return {};
    }
    if (utf16_length(label) > longest_to_encode)
        return fail(Fault::label_too_long);
    const auto encoded = punycode::encode(label);
    if (!encoded)
        return fail(Fault::label_too_long);
    out += "xn--";
    out += *encoded;
    return {};
}

// An ASCII name without "xn--" labels needs nothing but lower case: mapping changes only
// upper-case letters, and no other rule can refuse an ASCII label.
bool plain_ascii(std::string_view domain) {
    if (!std::ranges::all_of(domain, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    // start may equal the size, which gives the empty label after a trailing dot; beyond that,
    // substr would throw.
    for (std::size_t start = 0; start <= domain.size();) {
        const std::size_t dot = std::min(domain.find('.', start), domain.size());
        const std::string_view label = domain.substr(start, dot - start);
        // Runs on the raw input, before any lower-casing, hence the comparison without regard to
        // case.
        if (text::ascii_iequals(label.substr(0, 4), "xn--"))
            return false;
        start = dot + 1;
    }
    return true;
}

} // namespace

std::expected<std::string, Fault> to_ascii(std::string_view domain) {
    if (plain_ascii(domain)) {
        std::string out(domain);
        for (char& c : out)
            c = text::ascii_lower(c);
        return out;
    }
    std::u32string mapped;
    mapped.reserve(domain.size());
    for (std::size_t at = 0; at < domain.size();) {
        const auto decoded = unicode::decode_utf8(domain.substr(at));
        if (!decoded)
            return fail(Fault::invalid_utf8);
        if (!append_mapped(decoded->code_point, mapped))
            return fail(Fault::disallowed);
        at += decoded->length;
    }
    // Follows mapping, whose replacements may themselves need composing, and precedes the split,
    // so a full stop that mapping made from U+3002 separates labels like a typed one.
    const std::u32string text = to_nfc(mapped);
    std::string out;
    out.reserve(text.size() + 8);
    Bidi bidi;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t dot = std::min(text.find(U'.', start), text.size());
        if (start > 0)
            out += '.';
        if (const auto converted =
                convert_label(std::u32string_view(text).substr(start, dot - start), out, bidi);
            !converted)
            return std::unexpected(converted.error());
        start = dot + 1;
    }
    // Can be decided only now, since the right-to-left label may come last. Any other fault in a
    // label is thus reported ahead of this one.
    if (bidi.rtl && bidi.broken)
        return fail(Fault::bidi);
    return out;
}

} // namespace idna
