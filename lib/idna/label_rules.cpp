/*
 * Checks one label at a time against per-code-point properties: a leading mark, the context of
 * joiners, and the Bidi rule. Lookups go through valid_properties, and a code point it has nothing
 * for works against the label: it counts as a mark, as no virama, as joining type U and as having
 * no Bidi class. The functions share no state and need no call order; combining the Bidi verdicts
 * of a domain's labels is left to the caller.
 */
#include "idna/label_rules.h"

#include "idna/uts46_table.h"

#include <cstdint>
#include <initializer_list>

namespace idna::detail {
namespace {

constexpr char32_t zwnj = 0x200C, zwj = 0x200D;

bool virama(char32_t c) {
    const auto p = valid_properties(c);
    return p && p->virama;
}

// Joining_Type, with U for a code point that is not valid: it joins nothing.
JoiningType joining(char32_t c) {
    const auto p = valid_properties(c);
    return p ? p->joining : JoiningType::U;
}

// One bit per class makes a set of classes a 32-bit mask, so every enumerator must stay below 32.
constexpr std::uint32_t bit(BidiClass c) {
    return std::uint32_t{1} << static_cast<unsigned>(c);
}

constexpr std::uint32_t bits(std::initializer_list<BidiClass> classes) {
    std::uint32_t out = 0;
    for (BidiClass c : classes)
        out |= bit(c);
    return out;
}

using enum BidiClass;
constexpr std::uint32_t ltr_first = bits({L});
constexpr std::uint32_t rtl_first = bits({R, AL});
constexpr std::uint32_t ltr_last = bits({L, EN});
constexpr std::uint32_t rtl_last = bits({R, AL, EN, AN});
constexpr std::uint32_t ltr_allowed = bits({L, EN, ES, CS, ET, ON, BN, NSM});
constexpr std::uint32_t rtl_allowed = bits({R, AL, AN, EN, ES, CS, ET, ON, BN, NSM});
constexpr std::uint32_t rtl_marks = bits({R, AL, AN});
constexpr std::uint32_t both_numbers = bits({EN, AN});

// The class bit of a code point; none for one that is not valid, which no rule allows.
std::uint32_t class_bit(char32_t c) {
    const auto p = valid_properties(c);
    return p ? bit(p->bidi) : 0;
}

bool zwnj_allowed(std::u32string_view label, std::size_t at) {
    if (at == 0)
        return false;
    if (virama(label[at - 1]))
        return true;
    // (Joining_Type:{L,D})(Joining_Type:T)* before, (Joining_Type:T)*(Joining_Type:{R,D}) after
    std::size_t before = at;
    // Skips transparent code points on both sides to find the letters that decide. In D T ZWNJ T
    // R, `at` is 2, `before` stops at 1 and `after` at 4, so D and R are compared.
    while (before > 0 && joining(label[before - 1]) == JoiningType::T)
        --before;
    if (before == 0)
        return false;
    const JoiningType left = joining(label[before - 1]);
    if (left != JoiningType::L && left != JoiningType::D)
        return false;
    std::size_t after = at + 1;
    while (after < label.size() && joining(label[after]) == JoiningType::T)
        ++after;
    if (after == label.size())
        return false;
    const JoiningType right = joining(label[after]);
    return right == JoiningType::R || right == JoiningType::D;
}

} // namespace

bool starts_with_mark(std::u32string_view label) {
    if (label.empty())
        return false;
    const auto p = valid_properties(label.front());
    return !p || p->mark;
}

bool joiners_allowed(std::u32string_view label) {
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == zwnj && !zwnj_allowed(label, i))
            return false;
        // Unlike ZWNJ, joining letters around it do not help; testing i == 0 first keeps i - 1 in
        // range.
        if (label[i] == zwj && (i == 0 || !virama(label[i - 1])))
            return false;
    }
    return true;
}

BidiVerdict bidi_rule(std::u32string_view label) {
    if (label.empty())
        return {false, true};
    const std::uint32_t first = class_bit(label.front());
    // The last code point that is not NSM, or the first when all after it are.
    std::size_t end = label.size();
    // Stopping at 1 keeps the first code point: R NSM NSM ends with `last` equal to R.
    while (end > 1 && class_bit(label[end - 1]) == bit(NSM))
        --end;
    const std::uint32_t last = end > 1 ? class_bit(label[end - 1]) : first;
    std::uint32_t present = 0;
    bool classless = false; // a code point that is not valid fails the label
    for (char32_t c : label) {
        const std::uint32_t b = class_bit(c);
        present |= b;
        classless = classless || b == 0;
    }
    const bool ltr = (first & ltr_first) != 0;
    // A label starting with, say, EN fails here, whatever the RTL branch below finds.
    bool satisfied = !classless && (first & (ltr_first | rtl_first)) != 0;
    if (ltr)
        satisfied = satisfied && (last & ltr_last) != 0 && (present & ~ltr_allowed) == 0;
    else
        satisfied = satisfied && (last & rtl_last) != 0 && (present & ~rtl_allowed) == 0 &&
                    (present & both_numbers) != both_numbers;
    // `rtl` is reported even for a failing label: L followed by R gives {true, false}.
    return {(present & rtl_marks) != 0, satisfied};
}

} // namespace idna::detail
