/*
 * Turns the raw host of a URL into its serialized form or an error. parse_host picks one of three
 * routes: a bracketed IPv6 address is parsed and written anew, an opaque host is checked and
 * percent-encoded, and a domain is decoded, mapped to ASCII and, if its last label is a number,
 * rewritten as dotted IPv4.
 */
#include "url/host.h"

#include "url/domain.h"
#include "url/failure.h"
#include "url/ip_address.h"
#include "url/percent_encoding.h"

#include <algorithm>

namespace url {
namespace {

// The explicit length is needed because the first character is NUL, at which a plain literal would
// end.
constexpr std::string_view forbidden_host_chars{"\0\t\n\r #/:<>?@[\\]^|", 17};

bool forbidden_in_host(char c) {
    return forbidden_host_chars.find(c) != std::string_view::npos;
}

bool forbidden_in_domain(char c) {
    const auto b = static_cast<unsigned char>(c);
    return forbidden_in_host(c) || b < 0x20 || c == '%' || b == 0x7F;
}

error::Result<std::string> parse_ipv6_host(std::string_view input) {
    if (!input.ends_with(']'))
        return error::fail(std::string(failure::invalid_ipv6));
    // The input starts with '[' and ends with ']', so it has at least two characters and the
    // subtraction cannot wrap.
    const Ipv6Address address = TRY(parse_ipv6(input.substr(1, input.size() - 2)));
    std::string host = "[";
    host += serialize_ipv6(address);
    host += ']';
    return host;
}

error::Result<std::string> parse_opaque_host(std::string_view input) {
    if (std::ranges::any_of(input, forbidden_in_host))
        return error::fail(std::string(failure::invalid_domain_character));
    std::string out;
    out.reserve(input.size());
    for (char c : input)
        percent_encode(c, EncodeSet::c0_control, out);
    return out;
}

error::Result<std::string> parse_domain_host(std::string_view input) {
    const std::string domain = percent_decode(input);
    // ASCII passes UTS #46 mapping unchanged (bar case), so a forbidden ASCII character is
    // reported as such instead of as an IDNA fault.
    if (std::ranges::any_of(domain, forbidden_in_domain))
        return error::fail(std::string(failure::invalid_domain_character));
    std::string ascii = TRY(domain_to_ascii(domain));
    // Mapping can turn a non-ASCII character into a forbidden ASCII one, so the result is checked
    // again.
    if (std::ranges::any_of(ascii, forbidden_in_domain))
        return error::fail(std::string(failure::invalid_domain_character));
    if (ends_in_a_number(ascii))
        return serialize_ipv4(TRY(parse_ipv4(ascii)));
    return ascii;
}

} // namespace

error::Result<std::string> parse_host(std::string_view input, bool special) {
    if (input.starts_with('['))
        return parse_ipv6_host(input);
    return special ? parse_domain_host(input) : parse_opaque_host(input);
}

} // namespace url
