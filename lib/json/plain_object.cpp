#include "json/plain_object.h"

#include "json/plain_run.h"

#include <cstring>

namespace json {

namespace {

constexpr std::string_view first_key = "{\"";
constexpr std::string_view next_key = ",\"";
constexpr std::string_view after_key = "\":\"";
constexpr std::string_view after_value = "\"";
constexpr std::string_view closing = "}";

// Whether `text` goes on with `part` at `at` (then passed over), or ends within it.
[[gnu::always_inline]] inline PlainMatch follows(std::string_view text, std::size_t& at,
                                                 std::string_view part) {
    if (at + part.size() <= text.size()) {
        if (std::memcmp(text.data() + at, part.data(), part.size()) != 0)
            return PlainMatch::Other;
        at += part.size();
        return PlainMatch::Whole;
    }
    return part.starts_with(text.substr(at)) ? PlainMatch::Beginning : PlainMatch::Other;
}

std::size_t shortest_length(std::span<const std::string_view> keys) {
    std::size_t length = closing.size();
    for (std::string_view key : keys)
        length += first_key.size() + key.size() + after_key.size() + after_value.size();
    return length;
}

} // namespace

PlainObject match_plain_object(std::string_view text, std::span<const std::string_view> keys,
                               std::span<std::string_view> values) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::string_view part : {i == 0 ? first_key : next_key, keys[i], after_key})
            if (PlainMatch m = follows(text, at, part); m != PlainMatch::Whole)
                return {m};
        const std::size_t end = plain_run_end(text, at);
        values[i] = text.substr(at, end - at);
        at = end;
        if (PlainMatch m = follows(text, at, after_value); m != PlainMatch::Whole)
            return {m};
    }
    if (PlainMatch m = follows(text, at, closing); m != PlainMatch::Whole)
        return {m};
    return {PlainMatch::Whole, at};
}

// Only the count and the length can be told apart: the first object carries the length of all.
void write_plain_objects(std::string& out, std::span<const std::string_view> keys,
                         std::size_t count, std::size_t length) {
    if (count == 0)
        return;
    const std::size_t filler = length - count * shortest_length(keys);
    out.reserve(out.size() + length + count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        for (std::size_t k = 0; k < keys.size(); ++k) {
            out += k == 0 ? first_key : next_key;
            out += keys[k];
            out += after_key;
            if (i == 0 && k == 0)
                out.append(filler, 'x');
            out += after_value;
        }
        out += closing;
    }
}

} // namespace json
