// Included from beside this file: this target has no lib/ on its include path, see
// CMakeLists.txt.
#include "icu_reference.h"

#include <unicode/normalizer2.h>
#include <unicode/uidna.h>
#include <unicode/unistr.h>

#include <cstdint>

namespace idna::icu_reference {
namespace {

// Nontransitional processing keeps U+00DF instead of turning it into "ss". ICU checks the bidi and
// joiner rules only when asked to. UIDNA_USE_STD3_RULES is not set, so ASCII characters such as
// "_" are let through.
constexpr std::uint32_t options =
    UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ;

// Errors that do not lead to a refusal: a name with an empty label, or one longer than 63 bytes,
// still yields its converted form.
constexpr std::uint32_t tolerated = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// Opened once: the differential test converts millions of names.
const UIDNA* uts46() {
    // The result of the first call is kept even if opening failed; to_ascii then refuses every
    // name.
    static const UIDNA* const idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* opened = uidna_openUTS46(options, &status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return idna;
}

// ICU owns this shared instance, so callers must not delete it.
const icu::Normalizer2* nfc_normalizer() {
    UErrorCode status = U_ZERO_ERROR;
    return icu::Normalizer2::getNFCInstance(status);
}

std::int32_t convert(const UIDNA* idna, std::string_view domain, std::string& out, UIDNAInfo& info,
                     UErrorCode& status) {
    // Both are reset for each call. ICU functions return at once when handed a status that already
    // holds a failure, so the overflow from the first try would otherwise stop the second.
    info = UIDNA_INFO_INITIALIZER;
    status = U_ZERO_ERROR;
    return uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<std::int32_t>(domain.size()),
                                  out.data(), static_cast<std::int32_t>(out.size()), &info,
                                  &status);
}

} // namespace

std::optional<std::string> to_ascii(std::string_view domain) {
    const UIDNA* idna = uts46();
    if (!idna)
        return std::nullopt;
    // A first guess that suits short names: the two bytes of U+00E4 get 18, and "xn--4ca" needs 7.
    std::string out(domain.size() + 16, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = convert(idna, domain, out, info, status);
    // On overflow ICU returns the length it needs, so one retry is enough. A buffer filled to the
    // last byte has no room for a closing null, which ICU reports as a warning, not a failure.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<std::size_t>(length));
        length = convert(idna, domain, out, info, status);
    }
    if (U_FAILURE(status) || (info.errors & ~tolerated) != 0)
        return std::nullopt;
    // Cuts off the unused end of the buffer, which would otherwise remain as null bytes.
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::u32string nfc(std::u32string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = nfc_normalizer();
    icu::UnicodeString in;
    for (char32_t c : text)
        in.append(static_cast<UChar32>(c));
    const icu::UnicodeString result = normalizer->normalize(in, status);
    std::u32string out;
    // Indices count UTF-16 units, so a code point above U+FFFF, stored as a surrogate pair, moves
    // on by two.
    for (std::int32_t i = 0; i < result.length();) {
        const UChar32 c = result.char32At(i);
        out += static_cast<char32_t>(c);
        i += c > 0xFFFF ? 2 : 1;
    }
    return out;
}

// An inert code point neither changes under NFC nor interacts with its neighbours; all others take
// part.
bool takes_part_in_nfc(char32_t c) {
    return !nfc_normalizer()->isInert(static_cast<UChar32>(c));
}

} // namespace idna::icu_reference
