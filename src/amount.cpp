/*
 * Formats amounts counted in the smallest unit as decimal text. Bitcoin amounts use integer
 * arithmetic throughout and stay exact, while XMR amounts pass through a double on purpose.
 */
#include "amount.h"

#include "text/decimal.h"

#include <charconv>
#include <system_error>

namespace {

constexpr std::uint64_t satoshi_per_btc = 100'000'000;
constexpr int xmr_decimals = 12;

} // namespace

std::string bitcoin_amount_text(std::uint64_t satoshi) {
    std::string text;
    text::append_decimal(text, satoshi / satoshi_per_btc);
    if (std::uint64_t fraction = satoshi % satoshi_per_btc) {
        text += '.';
        // Padding to eight digits keeps the place value: 100000001 leaves a fraction of 1, written
        // "1.00000001", not "1.1".
        text::append_decimal(text, fraction, 8, '0');
    }
    text += " BTC";
    return text;
}

std::string xmr_text(std::uint64_t piconero) {
    // The exact figure as decimal text: at least 13 digits, the point before the last twelve.
    std::string exact;
    // Thirteen digits leave one before the point: 1 becomes "0000000000001", then
    // "0.000000000001".
    text::append_decimal(exact, piconero, xmr_decimals + 1, '0');
    exact.insert(exact.size() - xmr_decimals, 1, '.');

    // Parsing the exact text rounds once; converting the count and then dividing could round
    // twice.
    double xmr = 0;
    std::from_chars(exact.data(), exact.data() + exact.size(), xmr);

    char text[64];
    // The longest result, "18446744.073709551245", has 21 characters, so the buffer suffices and
    // `ec` is not consulted.
    auto [end, ec] =
        std::to_chars(text, text + sizeof text, xmr, std::chars_format::fixed, xmr_decimals);
    return std::string(text, end);
}
