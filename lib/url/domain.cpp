#include "url/domain.h"

#include "url/failure.h"

#include <unicode/uidna.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace url {
namespace {

// UTS #46 as the standard runs it: non-transitional, with the bidi and joiner rules, without
// STD3 rules.
constexpr std::uint32_t options =
    UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ;

// With CheckHyphens and VerifyDnsLength off these findings refuse nothing; the whole name
// coming out empty is checked on its own.
constexpr std::uint32_t tolerated = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

using Idna = std::unique_ptr<UIDNA, decltype(&uidna_close)>;

// One conversion into `out`; the returned length may exceed the capacity, which then
// reports an overflow.
std::int32_t to_ascii(const UIDNA* idna, std::string_view domain, std::string& out, UIDNAInfo& info,
                      UErrorCode& status) {
    info = UIDNA_INFO_INITIALIZER;
    status = U_ZERO_ERROR;
    return uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<std::int32_t>(domain.size()),
                                  out.data(), static_cast<std::int32_t>(out.size()), &info,
                                  &status);
}

} // namespace

error::Result<std::string> domain_to_ascii(std::string_view domain) {
    const auto refused = [] { return error::fail(std::string(failure::invalid_idn)); };
    // Every input byte can grow into a few output bytes; stay clear of the library's int32.
    if (domain.size() > std::numeric_limits<std::int32_t>::max() / 8)
        return refused();
    UErrorCode status = U_ZERO_ERROR;
    const Idna idna(uidna_openUTS46(options, &status), &uidna_close);
    if (U_FAILURE(status))
        return refused();

    std::string out(domain.size() + 16, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    std::int32_t length = to_ascii(idna.get(), domain, out, info, status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<size_t>(length));
        length = to_ascii(idna.get(), domain, out, info, status);
    }
    if (U_FAILURE(status) || (info.errors & ~tolerated) != 0 || length == 0)
        return refused();
    out.resize(static_cast<size_t>(length));
    return out;
}

} // namespace url
