/*
 * Builds a JSON array of swap records from a counter alone, so the same size gives the same text;
 * it stops after the first record that reaches the size.
 */
#include "swaps_text.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 6> states = {
    "Btc is locked, waiting for Xmr",
    "Xmr lock proof received",
    "Btc redeemed",
    "Safely aborted",
    "Btc punished, refund expired",
    "Done",
};

void append_uuid(std::string& out, std::uint64_t seed) {
    static constexpr char hex[] = "0123456789abcdef";
    // The + 1 makes seed 0 start at x = 1; the shifts below would keep a zero at zero.
    std::uint64_t x = seed * 0x9E3779B97F4A7C15u + 1;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            out += '-';
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        out += hex[x & 15];
    }
}

} // namespace

std::string make_swaps_text(std::size_t bytes) {
    std::string text;
    // The last record starts below `bytes` and adds at most 87 characters, the bracket one more,
    // so the text never outgrows this.
    text.reserve(bytes + 128);
    text += '[';
    for (std::uint64_t i = 0; text.size() < bytes; ++i) {
        if (i > 0)
            text += ',';
        text += R"({"id":")";
        append_uuid(text, i);
        text += R"(","state":")";
        text += states[i % states.size()];
        text += R"("})";
    }
    text += ']';
    return text;
}
