#pragma once

#include "error/error.h"
#include "json/reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Typed reading: a value of a C++ type straight from JSON text, with messages of the form
// "missing field `x` at line 1 column 2".
//
// Records and enumerations are declared once, as data, by a `json_schema` function found by
// argument-dependent lookup next to the type:
//
//     struct Point { std::uint64_t x; std::optional<std::string> label; };
//     constexpr auto json_schema(const Point*) {
//         return json::Record{"Point", json::field("x", &Point::x), json::field("label",
//         &Point::label)};
//     }
//     enum class Color { Red, Green };
//     constexpr auto json_schema(const Color*) {
//         return json::enumeration<Color>("Color", "Red", "Green"); // enumerator order
//     }
//
// A record is read from an object (keys in any order, unknown keys skipped with their value, a
// key twice fails, the first missing required field in declaration order is reported) or from an
// array of the field values in declaration order. An enumerator is read from its name as a
// string or from an object holding that name as its only key with null as value.
//
// Messages for a value of the wrong type have the form "invalid type: <found>, expected <what>".
// The found value is described as `string "5"`, `integer `-1``, `floating point `1.5``,
// `boolean `true``, `null`, `map` or `sequence`. A number with a fraction or an exponent, or a
// whole number beyond 64 bits, is a floating point, described by its text as written. Texts
// longer than 16 bytes are described by their length alone (`string of 177 bytes`): they may be
// secrets, and they would grow the message without bound; so are numbers beyond 40 characters.

namespace json {

// How a value of type T is read: `static error::Result<void> read(Reader&, T&)`. Specialise it
// for a type with rules of its own; declare records and enumerations with json_schema instead.
template <class T>
struct Read;

// Reads only the JSON literal null.
struct Null {};

// Any JSON value, kept as its exact text: a view into the text being read.
struct Raw {
    std::string_view text;
};

// Any JSON value kept as its text like Raw, but an object or array is only delimited, not
// checked (Reader::raw_value_unchecked): whoever takes the text checks it by reading it whole.
struct UncheckedRaw {
    std::string_view text;
};

// Reads a whole JSON text as a T: the value, then only whitespace. No partial value is returned.
template <class T>
error::Result<T> read(std::string_view text);

// Reads a whole JSON text that is a sequence of T as read<std::vector<T>> does, with the same
// failures, but hands each element to `each(const T&)` as soon as it is read instead of keeping
// the sequence; `each` may have seen elements before a failure. The element is one object
// refilled each time (its strings keep their buffers), so a record's fields must be required.
template <class T, class Each>
error::Result<void> read_each(std::string_view text, Each&& each);

// --- Failures for readers of one's own -----------------------------------------------------

// "invalid type: <next value>, expected <expected>". A scalar is consumed to describe it; a map
// or sequence is not.
std::unexpected<error::Error> invalid_type(Reader& reader, std::string_view expected);
// The same for a token already taken from the reader.
std::unexpected<error::Error> invalid_type(Reader& reader, const Token& found,
                                           std::string_view expected);
// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string one_of(std::span<const std::string_view> names);

// --- Records ---------------------------------------------------------------------------------

enum class Presence : std::uint8_t { Required, Optional };

template <class T, class M>
struct Field {
    std::string_view key;
    M T::*member;
    Presence presence;
};

template <class M>
inline constexpr bool is_optional_v = false;
template <class M>
inline constexpr bool is_optional_v<std::optional<M>> = true;

// A std::optional member is optional (missing or null: no value); any other is required.
template <class T, class M>
constexpr Field<T, M> field(std::string_view key, M T::*member) {
    return {key, member, is_optional_v<M> ? Presence::Optional : Presence::Required};
}
// An explicit presence, e.g. a member that may be missing but whose null is a value.
template <class T, class M>
constexpr Field<T, M> field(std::string_view key, M T::*member, Presence presence) {
    return {key, member, presence};
}

struct FieldInfo {
    std::string_view key;
    Presence presence;
};

struct RecordInfo {
    std::string_view name;
    std::span<const FieldInfo> fields;
    bool positional;
    bool unknown_keys_allowed;
};

template <class T, class... M>
struct Record {
    static_assert(sizeof...(M) >= 1 && sizeof...(M) <= 64);

    std::string_view name;
    std::tuple<Field<T, M>...> fields;
    std::array<FieldInfo, sizeof...(M)> keys;
    bool positional = true;           // an array of the field values is read too
    bool unknown_keys_allowed = true; // else "unknown field `k`, expected ..."

    constexpr Record(std::string_view record_name, Field<T, M>... record_fields)
        : name(record_name),
          fields(record_fields...), keys{FieldInfo{record_fields.key, record_fields.presence}...} {}

    constexpr Record objects_only() const {
        Record copy = *this;
        copy.positional = false;
        return copy;
    }
    constexpr Record deny_unknown_keys() const {
        Record copy = *this;
        copy.unknown_keys_allowed = false;
        return copy;
    }
    RecordInfo info() const { return {name, keys, positional, unknown_keys_allowed}; }
};

// Bit i set: field i occurred.
using FieldSet = std::uint64_t;

// Reads one field, by index, into the record being filled.
struct FieldReader {
    void* context;
    error::Result<void> (*read)(void* context, Reader& reader, std::size_t index);
};

error::Result<FieldSet> read_record(Reader& reader, const RecordInfo& record,
                                    FieldReader read_field);

// Reads field `index` of the record into `out`.
template <class T, class... M, std::size_t... I>
error::Result<void> read_field_at(Reader& reader, const Record<T, M...>& record, T& out,
                                  std::size_t index, std::index_sequence<I...>) {
    error::Result<void> result;
    auto read_if = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
        if (index != J)
            return false;
        auto& member = out.*std::get<J>(record.fields).member;
        result = Read<std::remove_reference_t<decltype(member)>>::read(reader, member);
        return true;
    };
    (read_if(std::integral_constant<std::size_t, I>{}) || ...);
    return result;
}

// Reads a record into `out` and tells which fields occurred: for checks across fields.
template <class T, class... M>
error::Result<FieldSet> read_fields(Reader& reader, const Record<T, M...>& record, T& out) {
    struct Context {
        const Record<T, M...>& record;
        T& out;
    } context{record, out};
    auto read_one = [](void* opaque, Reader& r, std::size_t index) -> error::Result<void> {
        auto& [rec, object] = *static_cast<Context*>(opaque);
        return read_field_at(r, rec, object, index, std::index_sequence_for<M...>{});
    };
    return read_record(reader, record.info(), {&context, read_one});
}

// --- Enumerations ----------------------------------------------------------------------------

template <class E, std::size_t N>
struct Enum {
    std::string_view name;
    std::array<std::string_view, N> names; // by enumerator value, from 0
};

template <class E, class... S>
constexpr Enum<E, sizeof...(S)> enumeration(std::string_view name, S... names) {
    return {name, {std::string_view(names)...}};
}

// The index of the enumerator read.
error::Result<std::size_t> read_variant(Reader& reader, std::string_view name,
                                        std::span<const std::string_view> names);

// --- Dispatch --------------------------------------------------------------------------------

template <class T>
concept Described = requires {
    json_schema(static_cast<const T*>(nullptr));
};

template <class T>
constexpr auto schema_of() {
    return json_schema(static_cast<const T*>(nullptr));
}

// The enumerator's name as declared.
template <class E>
requires Described<E>
constexpr std::string_view variant_name(E value) {
    return schema_of<E>().names[static_cast<std::size_t>(value)];
}

template <class T, class... M>
error::Result<void> read_described(Reader& reader, const Record<T, M...>& record, T& out) {
    TRY(read_fields(reader, record, out));
    return {};
}

template <class E, std::size_t N>
error::Result<void> read_described(Reader& reader, const Enum<E, N>& enumeration, E& out) {
    out = static_cast<E>(TRY(read_variant(reader, enumeration.name, enumeration.names)));
    return {};
}

template <Described T>
struct Read<T> {
    static constexpr auto schema = schema_of<T>();
    static error::Result<void> read(Reader& reader, T& out) {
        return read_described(reader, schema, out);
    }
};

error::Result<void> read_u64(Reader& reader, std::uint64_t& out);
error::Result<void> read_i32(Reader& reader, std::int32_t& out);
error::Result<void> read_bool(Reader& reader, bool& out);
error::Result<void> read_string(Reader& reader, std::string& out);
error::Result<void> read_null(Reader& reader);
error::Result<void> read_raw(Reader& reader, Raw& out);
error::Result<void> read_unchecked_raw(Reader& reader, UncheckedRaw& out);
// Consumes the null when the next value is null.
error::Result<bool> read_if_null(Reader& reader);
// Consumes the '[' of a sequence, else fails with "expected a sequence".
error::Result<void> begin_sequence(Reader& reader);
// Consumes the ']' when the sequence ends here.
error::Result<bool> end_of_sequence(Reader& reader);

template <>
struct Read<std::uint64_t> {
    static error::Result<void> read(Reader& reader, std::uint64_t& out) {
        return read_u64(reader, out);
    }
};
template <>
struct Read<std::int32_t> {
    static error::Result<void> read(Reader& reader, std::int32_t& out) {
        return read_i32(reader, out);
    }
};
template <>
struct Read<bool> {
    static error::Result<void> read(Reader& reader, bool& out) { return read_bool(reader, out); }
};
template <>
struct Read<std::string> {
    static error::Result<void> read(Reader& reader, std::string& out) {
        return read_string(reader, out);
    }
};
template <>
struct Read<Null> {
    static error::Result<void> read(Reader& reader, Null&) { return read_null(reader); }
};
template <>
struct Read<Raw> {
    static error::Result<void> read(Reader& reader, Raw& out) { return read_raw(reader, out); }
};
template <>
struct Read<UncheckedRaw> {
    static error::Result<void> read(Reader& reader, UncheckedRaw& out) {
        return read_unchecked_raw(reader, out);
    }
};

template <class T>
struct Read<std::optional<T>> {
    static error::Result<void> read(Reader& reader, std::optional<T>& out) {
        if (TRY(read_if_null(reader))) {
            out.reset();
            return {};
        }
        return Read<T>::read(reader, out.emplace());
    }
};

template <class T>
struct Read<std::vector<T>> {
    static error::Result<void> read(Reader& reader, std::vector<T>& out) {
        TRY(begin_sequence(reader));
        out.clear();
        while (!TRY(end_of_sequence(reader)))
            TRY(Read<T>::read(reader, out.emplace_back()));
        return {};
    }
};

template <class T>
error::Result<T> read(std::string_view text) {
    Reader reader(text);
    T value{};
    TRY(Read<T>::read(reader, value));
    TRY(reader.finish());
    return value;
}

template <class T>
constexpr bool every_field_required() {
    if constexpr (requires { schema_of<T>().keys; }) {
        for (const FieldInfo& field : schema_of<T>().keys)
            if (field.presence != Presence::Required)
                return false;
    }
    return true;
}

template <class T, class Each>
error::Result<void> read_each(std::string_view text, Each&& each) {
    static_assert(every_field_required<T>(), "a field left out would keep its last value");
    Reader reader(text);
    TRY(begin_sequence(reader));
    T element{};
    while (!TRY(end_of_sequence(reader))) {
        TRY(Read<T>::read(reader, element));
        each(std::as_const(element));
    }
    TRY(reader.finish());
    return {};
}

} // namespace json
