// The URL parser: a URL it accepts serializes to a text that parses again to the same URL and
// the same serialization; every failure is one of the documented ones.
#include "property.h"
#include "url/typed_password.h"
#include "url/url.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The entry point compares a failure's message with these by its exact text, so a message reworded
// in the parser counts as a violation until this list follows.
constexpr std::array<std::string_view, 7> failures = {
    "relative URL without a base",
    "empty host",
    "invalid port number",
    "invalid IPv4 address",
    "invalid IPv6 address",
    "invalid domain character",
    "invalid international domain name",
};

// A lower-case letter must come first; after it digits, '+', '-' and '.' are allowed too. "h2+x"
// passes, while "2h" and "Http" fail. The test for empty comes first because scheme[0] needs a
// character.
bool valid_scheme(std::string_view scheme) {
    auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    auto other = [&](char c) {
        return lower(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    };
    return !scheme.empty() && lower(scheme[0]) && std::all_of(scheme.begin(), scheme.end(), other);
}

// Every component is serialized: tab, line ends, other controls and non-ASCII are gone.
bool printable_ascii(std::string_view text) {
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative, below 0x20,
    // or above 0x7F.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// One text for both the comparison and the report. Absent and empty parts stay apart: an empty
// query gives "query ", a missing one "no query".
std::string components(const url::Url& u) {
    std::string out = u.scheme + "|" + u.username + "|" + u.password + "|";
    out += u.host ? "host " + *u.host : "no host";
    out += "|" + (u.port ? std::to_string(*u.port) : "no port") + "|" + u.path + "|";
    out += u.query ? "query " + *u.query : "no query";
    out += "|";
    out += u.fragment ? "fragment " + *u.fragment : "no fragment";
    return out;
}

void check_accepted(const url::Url& u) {
    std::string href = u.href();
    fuzz::require(valid_scheme(u.scheme), "the scheme is lower case and well formed");
    fuzz::require(printable_ascii(href), "the serialization is printable ASCII");
    fuzz::require(!u.port || u.port != url::default_port(u.scheme), "a default port is not kept");
    fuzz::require(u.port_or_default() == (u.port ? u.port : url::default_port(u.scheme)),
                  "the port or else the scheme's default");
    if (u.special()) {
        // This must come before the next check, which dereferences the host: a missing host aborts
        // here.
        fuzz::require(u.host.has_value() && u.path.starts_with('/'),
                      "a special URL has a host and a path from the root");
        fuzz::require(u.scheme == "file" || !u.host->empty(),
                      "a special URL but file has a non-empty host");
    }
    // A fragment that is present but empty still adds its "#", so presence is tested and not
    // length.
    std::string fragment_part = u.fragment ? "#" + *u.fragment : "";
    fuzz::require(href == u.href_without_fragment() + fragment_part,
                  "the serialization without the fragment is its prefix");
    std::string query_part = u.query ? "?" + *u.query : "";
    // An empty path is requested as "/": with the query "a=1" the target is "/?a=1".
    fuzz::require(u.path_and_query() == (u.path.empty() ? "/" : u.path) + query_part,
                  "the request target is the path and the query");

    auto again = url::parse(href);
    if (!again)
        fuzz::violated("a serialization parses again",
                       fuzz::shown(href) + ": " + again.error().message);
    if (again->href() != href)
        fuzz::violated("a serialization parses again to itself",
                       fuzz::shown(href) + " became " + fuzz::shown(again->href()));
    // Equal text does not prove an equal split into parts, so the components are compared as well.
    if (components(*again) != components(u))
        fuzz::violated("a serialization parses again to the same components",
                       components(u) + " became " + components(*again));
}

// The password as typed is found exactly when the URL has one, and stars in place of those
// bytes give a URL that differs in nothing but the password, now all stars.
void check_typed_password(std::string_view input, const url::Url& u) {
    const auto span = url::typed_password(input);
    // An empty password counts as none, so no span may be reported for it.
    fuzz::require(span.has_value() != u.password.empty(), "a typed password where one is parsed");
    if (!span)
        return;
    std::string masked(input);
    // One star replaces each byte, so the length and all other offsets stay: "u:abc@h" becomes
    // "u:***@h".
    masked.replace(span->offset, span->size, span->size, '*');
    auto parsed = url::parse(masked);
    if (!parsed)
        fuzz::violated("a masked URL parses", fuzz::shown(masked) + ": " + parsed.error().message);
    fuzz::require(parsed->password == std::string(span->size, '*'), "the password is all stars");
    // With the first password put back, a difference left in the components can only come from
    // another part.
    parsed->password = u.password;
    if (components(*parsed) != components(u))
        fuzz::violated("masking changes only the password",
                       components(u) + " became " + components(*parsed));
}

} // namespace

// A refused input only has its message checked; an accepted one goes through both sets of checks.
// The password check gets the raw input, since its offsets refer to the text as typed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto parsed = url::parse(input);
    if (!parsed) {
        const std::string& message = parsed.error().message;
        if (std::find(failures.begin(), failures.end(), message) == failures.end())
            fuzz::violated("a failure is one of the documented ones", message);
        return 0;
    }
    check_accepted(*parsed);
    check_typed_password(input, *parsed);
    return 0;
}
