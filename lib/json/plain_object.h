#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace json {

// The most common form of an object of strings: exactly the given keys, in that order, without
// blanks, each value a string of ASCII without escapes or control bytes
// ({"id":"a","state":"b"}). Such a string means exactly its bytes, which every reader passes
// over one column each. Reader::take_plain_strings takes this form.
enum class PlainMatch : std::uint8_t {
    Whole,     // an object of the form, `length` bytes
    Beginning, // the text ends within what may be the start of one
    Other,     // not of the form
};
struct PlainObject {
    PlainMatch match = PlainMatch::Other;
    std::size_t length = 0;
};

// Looks for an object of the form at the start of `text`. When it is whole there, `values` (as
// many as `keys`) holds views of its strings.
PlainObject match_plain_object(std::string_view text, std::span<const std::string_view> keys,
                               std::span<std::string_view> values);

// Appends `count` objects of the form, separated by commas, `length` bytes long without the
// commas, which every reader passes over as it does any others of that count and length: no
// message quotes a part of them. `length` is at least `count` times the shortest object.
void write_plain_objects(std::string& out, std::span<const std::string_view> keys,
                         std::size_t count, std::size_t length);

} // namespace json
