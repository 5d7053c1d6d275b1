#pragma once

#include "error/error.h"
#include "json/reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jsonrpc {

// Takes the elements of an array result one by one. Those in the one compact form that take()
// knows may be taken while the answer arrives; all others are read by read() once the answer is
// whole. The elements taken are not handed over again.
class ArrayElements {
public:
    enum class Found : std::uint8_t {
        Element,   // taken: `length` bytes
        Beginning, // the text may be the start of such an element: more bytes are needed
        Other,     // not an element of the compact form
    };
    struct Taken {
        Found found = Found::Other;
        std::size_t length = 0;
    };

    virtual ~ArrayElements() = default;

    // Once, before anything is taken, when the answer announced the length of its body.
    virtual void announced(std::size_t body_length) = 0;
    // Looks at the element at the start of `text` and takes it when it is whole there.
    virtual Taken take(std::string_view text) = 0;
    // Appends the elements taken so far, separated by commas, as a text that the readers of the
    // answer and of its result cannot tell from them: whatever follows, reading gives the same
    // outcome with the same positions, and no message quotes a part of them.
    virtual void recreate(std::string& out) const = 0;

    // Once, when the result is read whole (`result_length` bytes), before the first read().
    virtual void reading(std::size_t result_length) = 0;
    // Reads the element at the reader's position, checked throughout, and takes it.
    virtual error::Result<void> read(json::Reader& reader) = 0;
};

// Reads an array result whole, checked throughout, as one JSON text. Its first `taken` elements
// are those that `elements` took and recreated: they are passed over; it reads the others.
error::Result<void> read_elements(std::string_view result, ArrayElements& elements,
                                  std::size_t taken = 0);

} // namespace jsonrpc
