#pragma once

#include "json/plain_run.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace json {

enum class PlainMatch : std::uint8_t {
    Whole,     // an object of the form, `length` bytes
    Beginning, // the text ends within what may be the start of one
    Other,     // not of the form
};
struct PlainObject {
    PlainMatch match = PlainMatch::Other;
    std::size_t length = 0;
};

// A key of a form, as a template argument.
template <std::size_t N>
struct Key {
    char text[N]{};
    consteval Key(const char (&key)[N]) { std::copy_n(key, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// Appends `count` objects made of `parts` with a string between each two, separated by commas,
// `length` bytes long without the commas: the strings hold 'x' in the first object and nothing
// in the others.
void write_plain_objects(std::string& out, std::span<const std::string_view> parts,
                         std::size_t count, std::size_t length);

// The most common form of an object of strings: exactly the keys `Keys`, in that order, without
// blanks, each value a string of plain bytes (json/plain_run.h): {"id":"a","state":"b"}. Such a
// string means exactly its bytes, which every reader passes over one column each, so that
// objects of the form are told apart only by their count and their length.
template <Key... Keys>
class PlainObjectForm {
public:
    static constexpr std::size_t size = sizeof...(Keys);
    static_assert(size > 0);
    static constexpr std::array<std::string_view, size> keys = {Keys.view()...};

    // Looks for an object of the form at the start of `text`. When it is whole there, `values`
    // holds views of its strings. Inline: each comparison is one of a few bytes known in advance.
    [[gnu::always_inline]] static PlainObject match(std::string_view text,
                                                    std::span<std::string_view, size> values) {
        std::size_t at = 0;
        PlainMatch found = PlainMatch::Whole;
        auto field = [&](std::size_t i) {
            found = follows(text, at, parts[i]);
            if (found != PlainMatch::Whole)
                return false;
            const std::size_t end = plain_run_end(text, at);
            values[i] = text.substr(at, end - at);
            at = end;
            return true;
        };
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (field(I) && ...) && (found = follows(text, at, parts[size]), true);
        }
        (std::make_index_sequence<size>());
        if (found != PlainMatch::Whole)
            return {found};
        return {PlainMatch::Whole, at};
    }

    // Appends `count` objects of the form, separated by commas, `length` bytes long without the
    // commas, which every reader passes over as it does any others of that count and length: no
    // message quotes a part of them. `length` is at least `count` times the shortest object.
    static void write_alike(std::string& out, std::size_t count, std::size_t length) {
        write_plain_objects(out, parts, count, length);
    }

private:
    // The bytes around the strings: {"k1":" first, then ","k2":" and so on, then "}.
    static constexpr std::size_t bytes_length = (... + (Keys.view().size() + 6)) + 1;
    static constexpr std::array<char, bytes_length> bytes = [] {
        std::array<char, bytes_length> out{};
        std::size_t at = 0;
        auto put = [&](std::string_view s) {
            for (char c : s)
                out[at++] = c;
        };
        bool first = true;
        for (std::string_view key : keys) {
            put(first ? "{\"" : "\",\"");
            put(key);
            put("\":\"");
            first = false;
        }
        put("\"}");
        return out;
    }();
    static constexpr std::array<std::string_view, size + 1> parts = [] {
        std::array<std::string_view, size + 1> out{};
        std::size_t at = 0;
        std::size_t i = 0;
        for (std::string_view key : keys) {
            std::size_t length = key.size() + (i == 0 ? 5 : 6);
            out[i++] = std::string_view(bytes.data() + at, length);
            at += length;
        }
        out[size] = std::string_view(bytes.data() + at, bytes_length - at);
        return out;
    }();

    // Whether `text` goes on with `part` at `at` (then passed over), or ends within it.
    [[gnu::always_inline]] static PlainMatch follows(std::string_view text, std::size_t& at,
                                                     std::string_view part) {
        if (at + part.size() <= text.size()) {
            if (std::memcmp(text.data() + at, part.data(), part.size()) != 0)
                return PlainMatch::Other;
            at += part.size();
            return PlainMatch::Whole;
        }
        return part.starts_with(text.substr(at)) ? PlainMatch::Beginning : PlainMatch::Other;
    }
};

} // namespace json
