/*
 * Overloads of write_value choose the writing by type and append to one shared output string.
 * Optionals and vectors recurse into what they hold, while types with a schema pass through
 * write_described, which has one version for records and one for enumerations. The same form is
 * handed down through the recursion, so a choice made in `written` holds at every depth.
 */
#pragma once

#include "text/decimal.h"
#include "json/read.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// Writes values of types declared with json_schema back as JSON text, in each of the forms
// their readers accept, so that a value read can be read again from its own writing.
namespace fuzz {

struct WriteForm {
    bool records_as_arrays = false;   // a record as the array of its field values
    bool variants_as_objects = false; // an enumerator as {"Name":null}
    bool ascii_only = false;          // every other character as a \u escape
};

void write_string(std::string& out, std::string_view text, bool ascii_only);

inline void write_value(std::string& out, std::uint64_t value, const WriteForm&) {
    text::append_decimal(out, value);
}
inline void write_value(std::string& out, const std::string& value, const WriteForm& form) {
    write_string(out, value, form.ascii_only);
}
inline void write_value(std::string& out, const json::Null&, const WriteForm&) {
    out += "null";
}

// Declared ahead of their bodies because they lead into one another: a vector of optional records
// passes through all three.
template <class T>
void write_value(std::string& out, const std::optional<T>& value, const WriteForm& form);
template <class T>
void write_value(std::string& out, const std::vector<T>& values, const WriteForm& form);
template <json::Described T>
void write_value(std::string& out, const T& value, const WriteForm& form);

template <class T>
void write_value(std::string& out, const std::optional<T>& value, const WriteForm& form) {
    // An absent value still writes null, which keeps the later fields in place when a record is an
    // array.
    if (value)
        write_value(out, *value, form);
    else
        out += "null";
}

template <class T>
void write_value(std::string& out, const std::vector<T>& values, const WriteForm& form) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        write_value(out, values[i], form);
    }
    out += ']';
}

template <class T, class... M>
void write_described(std::string& out, const json::Record<T, M...>& record, const T& value,
                     const WriteForm& form) {
    // The array form needs the schema's consent: a record that is not positional stays an object
    // even when the form asks for arrays.
    bool as_array = form.records_as_arrays && record.positional;
    out += as_array ? '[' : '{';
    bool first = true;
    // The fold over the comma operator visits the fields from left to right, and the array form
    // depends on that order, having no keys. Fields a = 1 and b = 2 give {"a":1,"b":2} or [1,2].
    std::apply(
        [&](const auto&... fields) {
            auto one = [&](const auto& field) {
                if (!first)
                    out += ',';
                first = false;
                if (!as_array) {
                    write_string(out, field.key, form.ascii_only);
                    out += ':';
                }
                write_value(out, value.*field.member, form);
            };
            (one(fields), ...);
        },
        record.fields);
    out += as_array ? ']' : '}';
}

template <class E, std::size_t N>
void write_described(std::string& out, const json::Enum<E, N>& enumeration, E value,
                     const WriteForm& form) {
    // The enumerator's number is the index of its name, so enumerators must count from 0 in the
    // order of the names.
    std::string_view name = enumeration.names[static_cast<std::size_t>(value)];
    if (form.variants_as_objects)
        out += '{';
    write_string(out, name, form.ascii_only);
    if (form.variants_as_objects)
        out += ":null}";
}

template <json::Described T>
void write_value(std::string& out, const T& value, const WriteForm& form) {
    write_described(out, json::schema_of<T>(), value, form);
}

template <class T>
std::string written(const T& value, const WriteForm& form) {
    std::string out;
    write_value(out, value, form);
    return out;
}

} // namespace fuzz
