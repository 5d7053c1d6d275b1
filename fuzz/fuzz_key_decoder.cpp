// The terminal's key decoder: bytes give the same keys however the reads cut them, every
// character it gives is one, and once the wait has run out nothing is held.
#include "lineedit/terminal/key_decoder.h"
#include "property.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

std::vector<lineedit::Key> decoded(std::string_view bytes, std::size_t piece) {
    lineedit::KeyDecoder decoder;
    std::vector<lineedit::Key> keys;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        decoder.feed(bytes.substr(at, piece), keys);
    if (decoder.wait())
        decoder.expire(keys);
    fuzz::require(!decoder.wait(), "nothing is held after the wait");
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the size of the reads.
    const std::size_t piece = data[0] % 8 + 1;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::vector<lineedit::Key> whole = decoded(bytes, bytes.size() + 1);
    fuzz::require(decoded(bytes, piece) == whole, "the reads' sizes change no key");
    fuzz::require(whole.size() <= bytes.size(), "no more keys than bytes");
    for (const lineedit::Key& key : whole) {
        if (const char32_t* c = std::get_if<char32_t>(&key.what))
            fuzz::require(*c <= 0x10FFFF && (*c < 0xD800 || *c > 0xDFFF),
                          "every character is a Unicode scalar value");
    }
    return 0;
}
