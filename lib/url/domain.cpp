#include "url/domain.h"

#include "url/failure.h"

#include <idn2.h>

#include <cstdlib>
#include <memory>

namespace url {
namespace {

bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool starts_with_ace_prefix(std::string_view label) {
    return label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' &&
           label[2] == '-' && label[3] == '-';
}

// Well-formed UTF-8 only: the standard would turn anything else into U+FFFD, which UTS #46
// refuses anyway.
bool is_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        int more;
        char32_t cp, min;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, cp = lead & 0x1F, min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, cp = lead & 0x0F, min = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, cp = lead & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

// libidn2 also applies the hyphen and length checks that the URL Standard leaves out, so
// labels it need not see (plain ASCII, no ACE prefix) only get lower-cased.
bool needs_idna(std::string_view label) {
    return !is_ascii(label) || starts_with_ace_prefix(label);
}

// The characters that transitional and non-transitional processing treat differently:
// sharp s (and capital sharp s, which maps to it), final sigma, ZWNJ and ZWJ.
bool has_deviation(std::string_view label) {
    for (std::string_view d : {"\u00DF", "\u1E9E", "\u03C2", "\u200C", "\u200D"})
        if (label.find(d) != std::string_view::npos)
            return true;
    return false;
}

using IdnaOutput = std::unique_ptr<char, decltype(&std::free)>;

int to_ascii(const std::string& label, int flags, IdnaOutput& out) {
    char* converted = nullptr;
    const int rc = idn2_to_ascii_8z(label.c_str(), &converted, flags);
    out.reset(converted);
    return rc;
}

// libidn2's non-transitional mode also refuses what IDNA2008 disallows, such as symbols
// and emoji that UTS #46 keeps. Its transitional mode checks UTS #46 validity alone, and
// gives the same result when the label holds no deviation character, so such a label gets
// a second try there.
error::Result<void> append_label(std::string_view label, std::string& out) {
    if (!needs_idna(label)) {
        for (char c : label)
            out += ascii_lower(c);
        return {};
    }
    const std::string terminated(label);
    IdnaOutput converted(nullptr, &std::free);
    int rc = to_ascii(terminated, IDN2_NONTRANSITIONAL, converted);
    if (rc == IDN2_DISALLOWED && !has_deviation(label))
        rc = to_ascii(terminated, IDN2_TRANSITIONAL, converted);
    if (rc != IDN2_OK)
        return error::fail(std::string(failure::invalid_idn));
    out += converted.get();
    return {};
}

} // namespace

error::Result<std::string> domain_to_ascii(std::string_view domain) {
    if (!is_utf8(domain))
        return error::fail(std::string(failure::invalid_idn));
    std::string out;
    out.reserve(domain.size());
    while (true) {
        const auto dot = domain.find('.');
        if (auto appended = append_label(domain.substr(0, dot), out); !appended)
            return std::unexpected(std::move(appended).error());
        if (dot == std::string_view::npos)
            break;
        out += '.';
        domain.remove_prefix(dot + 1);
    }
    if (out.empty())
        return error::fail(std::string(failure::invalid_idn));
    return out;
}

} // namespace url
