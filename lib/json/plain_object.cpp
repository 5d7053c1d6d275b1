#include "json/plain_object.h"

namespace json {

// Only the count and the length can be told apart: the first object carries the length of all.
void write_plain_objects(std::string& out, std::span<const std::string_view> parts,
                         std::size_t count, std::size_t length) {
    if (count == 0)
        return;
    std::size_t shortest = 0;
    for (std::string_view part : parts)
        shortest += part.size();
    out.reserve(out.size() + length + count - 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        for (std::size_t p = 0; p < parts.size(); ++p) {
            if (i == 0 && p == 1)
                out.append(length - count * shortest, 'x');
            out += parts[p];
        }
    }
}

} // namespace json
