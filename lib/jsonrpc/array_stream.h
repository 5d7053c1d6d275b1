#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jsonrpc {

// Takes the elements of an array result while the answer arrives, as long as they come in the
// one compact form that the stream knows. Whatever it does not take is read as a whole text
// afterwards, with the elements it took written again by recreate().
class ArrayStream {
public:
    enum class Found : std::uint8_t {
        Element,   // taken: `length` bytes
        Beginning, // the text may be the start of such an element: more bytes are needed
        Other,     // not an element of the stream's form
    };
    struct Taken {
        Found found = Found::Other;
        std::size_t length = 0;
    };

    virtual ~ArrayStream() = default;

    // Once, before anything is taken, when the answer announced the length of its body.
    virtual void announced(std::size_t body_length) = 0;
    // Looks at the element at the start of `text` and takes it when it is whole there.
    virtual Taken take(std::string_view text) = 0;
    // Appends the elements taken so far, separated by commas, as a text that the readers of the
    // answer and of its result cannot tell from them: whatever follows, reading gives the same
    // outcome with the same positions, and no message quotes a part of them.
    virtual void recreate(std::string& out) const = 0;
};

} // namespace jsonrpc
