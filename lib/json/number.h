#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace json {

// The grammatical form of a JSON number, from its text alone.
enum class NumberKind : std::uint8_t {
    Unsigned, // digits only: "42"
    Negative, // a minus sign and digits: "-42"
    Fraction, // with a fraction part and no exponent: "1.5"
    Exponent, // with an exponent part: "1e3", "1.5E-2"
};

// A JSON number exactly as written; nothing is converted until asked for.
struct Number {
    std::string_view text;
    NumberKind kind = NumberKind::Unsigned;
};

// The value when the number is a whole number in range, written without fraction or exponent.
std::optional<std::uint64_t> to_u64(Number number);
std::optional<std::int64_t> to_i64(Number number);
std::optional<std::int32_t> to_i32(Number number);

} // namespace json
