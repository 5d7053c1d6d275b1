/*
 * Converts the text of a JSON number to a fixed-width integer, giving nothing for another kind or
 * a value that does not fit.
 */
#include "json/number.h"

#include <charconv>
#include <limits>

namespace json {

namespace {

template <class T>
std::optional<T> whole(Number number) {
    if (number.kind != NumberKind::Unsigned && number.kind != NumberKind::Negative)
        return std::nullopt;
    T value{};
    const char* end = number.text.data() + number.text.size();
    auto [ptr, ec] = std::from_chars(number.text.data(), end, value);
    // A value out of range sets ec, so 2147483648 fails as int32_t but fits int64_t; stopping
    // before end means something other than digits follows.
    if (ec != std::errc{} || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint64_t> to_u64(Number number) {
    if (number.kind != NumberKind::Unsigned)
        return std::nullopt;
    return whole<std::uint64_t>(number);
}

std::optional<std::int64_t> to_i64(Number number) {
    return whole<std::int64_t>(number);
}

std::optional<std::int32_t> to_i32(Number number) {
    return whole<std::int32_t>(number);
}

} // namespace json
