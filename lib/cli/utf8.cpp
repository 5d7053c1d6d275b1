#include "cli/utf8.h"

#include <array>
#include <cstdint>

namespace cli {
namespace {

// What a lead byte starts: how many continuation bytes follow, and the range allowed for the
// first of them (which rules out overlong forms, surrogates and values past U+10FFFF).
struct Lead {
    std::uint8_t lead_min, lead_max;
    int continuations;
    std::uint8_t first_min, first_max;
};

constexpr std::array<Lead, 8> leads = {{
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
}};

const Lead* find_lead(std::uint8_t byte) {
    for (const Lead& lead : leads)
        if (byte >= lead.lead_min && byte <= lead.lead_max)
            return &lead;
    return nullptr;
}

struct Sequence {
    size_t length; // bytes taken: the whole sequence, or its longest ill-formed start
    bool valid;
};

Sequence next_sequence(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<std::uint8_t>(text[i]); };
    if (byte(0) < 0x80)
        return {1, true};
    const Lead* lead = find_lead(byte(0));
    if (!lead)
        return {1, false};
    for (int i = 1; i <= lead->continuations; ++i) {
        const auto at = static_cast<size_t>(i);
        const std::uint8_t min = i == 1 ? lead->first_min : 0x80;
        const std::uint8_t max = i == 1 ? lead->first_max : 0xBF;
        if (at == text.size() || byte(at) < min || byte(at) > max)
            return {at, false};
    }
    return {static_cast<size_t>(lead->continuations) + 1, true};
}

} // namespace

bool valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const Sequence sequence = next_sequence(text);
        if (!sequence.valid)
            return false;
        text.remove_prefix(sequence.length);
    }
    return true;
}

std::string lossy_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Sequence sequence = next_sequence(text);
        if (sequence.valid)
            out += text.substr(0, sequence.length);
        else
            out += "\uFFFD";
        text.remove_prefix(sequence.length);
    }
    return out;
}

} // namespace cli
