/*
 * Writes a URL's components back as text and answers questions about its scheme from one table of
 * special schemes. Components are copied as stored, with no escaping here, so they must already be
 * encoded.
 */
#include "url/url.h"

#include "text/decimal.h"

#include <array>

namespace url {
namespace {

struct SpecialScheme {
    std::string_view name;
    // Empty for "file", which is special yet has no default port.
    std::optional<std::uint16_t> port;
};

constexpr std::array<SpecialScheme, 6> special_schemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

// Compares exactly, so the scheme must already be in lower case.
const SpecialScheme* find_special(std::string_view scheme) {
    for (const auto& s : special_schemes)
        if (s.name == scheme)
            return &s;
    return nullptr;
}

} // namespace

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    const SpecialScheme* s = find_special(scheme);
    return s ? s->port : std::nullopt;
}

bool Url::special() const {
    return find_special(scheme) != nullptr;
}

std::optional<std::uint16_t> Url::port_or_default() const {
    return port ? port : default_port(scheme);
}

std::string Url::href_without_fragment() const {
    std::string out;
    // The 16 covers the separators and port: "://", ':', '@', ':', five digits and '?' make 12,
    // which leaves room for the '#' of href().
    out.reserve(scheme.size() + username.size() + password.size() + path.size() + 16 +
                (host ? host->size() : 0) + (query ? query->size() : 0));
    out += scheme;
    out += ':';
    if (host) {
        out += "//";
        // A password without a user name still gives ":pw@"; a user name alone gives "name@" with
        // no colon.
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty()) {
                out += ':';
                out += password;
            }
            out += '@';
        }
        out += *host;
        if (port) {
            out += ':';
            text::append_decimal(out, *port);
        }
    } else if (path.starts_with("//")) {
        // Without "/." the first empty segment would read back as an authority.
        out += "/.";
    }
    out += path;
    // A query that is present but empty still writes its '?', unlike an absent one.
    if (query) {
        out += '?';
        out += *query;
    }
    return out;
}

std::string Url::href() const {
    std::string out = href_without_fragment();
    if (fragment) {
        out += '#';
        out += *fragment;
    }
    return out;
}

std::string Url::path_and_query() const {
    // An empty path becomes "/", so query "a=1" gives "/?a=1".
    std::string out = path.empty() ? "/" : path;
    if (query) {
        out += '?';
        out += *query;
    }
    return out;
}

} // namespace url
