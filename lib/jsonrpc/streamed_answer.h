#pragma once

#include "error/error.h"
#include "http/exchange.h"
#include "jsonrpc/array_elements.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jsonrpc {

// The body of an answer with an array result, read as it arrives. The daemon's usual answer,
// {"jsonrpc":"2.0","id":<the request's id>,"result":[<elements>]} without blanks, goes to the
// elements one by one and is never kept whole. From the first byte that departs from that form
// on, the body is kept, and read whole at the end over a text that no reader tells from the
// body: the bytes consumed until then, the elements taken as they recreate them, the rest.
class StreamedAnswer final : public http::BodySink {
public:
    StreamedAnswer(std::uint64_t id, ArrayElements& elements);

    void announced(std::size_t length) override;
    error::Result<void> take(std::string_view piece) override; // never fails

    // After the last piece: the call's outcome, the one settle_answer() gives for the body
    // with a reader of the array that hands each element to `elements`.
    error::Result<void> settle();

private:
    enum class Stage : std::uint8_t {
        Envelope,          // within the bytes before the first element
        FirstElementOrEnd, // after "["
        Element,           // at an element, or within one cut short by the end of a piece
        AfterElement,
        Close, // after "]"
        End,   // after the closing "}": nothing more may follow
        Kept,  // departed from the usual form
    };

    void take_element(std::string_view& piece);
    void took_element();
    // Leaves the usual form, `first` and `second` being what follows the bytes consumed.
    void keep(std::string_view first, std::string_view second = {});

    std::uint64_t id_;
    ArrayElements& elements_;
    std::string envelope_;    // up to and with the "[" of the result
    std::size_t matched_ = 0; // bytes of the envelope consumed
    std::size_t taken_ = 0;
    std::size_t announced_ = 0;
    Stage stage_ = Stage::Envelope;
    std::string partial_;       // the start of an element, when a piece ended within it
    std::size_t looked_at_ = 0; // how much of it take() last looked at
    std::string kept_;
};

} // namespace jsonrpc
