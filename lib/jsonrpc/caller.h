#pragma once

#include "error/error.h"
#include "jsonrpc/array_elements.h"

#include <functional>
#include <string_view>

namespace jsonrpc {

// Reads the raw JSON text of an answer's "result" as one whole JSON text, checking every byte
// of it, and fails on any fault (as json::read does). A failure's message is the reader's own
// message with its position ("missing field `x` at line 1 column 2"); the caller makes it the
// call's "Parse error: " error.
using ResultReader = std::function<error::Result<void>(std::string_view result_json)>;

// Anything that can make a JSON-RPC 2.0 call without parameters.
class Caller {
public:
    virtual ~Caller() = default;

    // Returns once the answer was checked, its result handed to `read` and its identifier
    // compared with the request's. `read` may also be handed a result that turns out
    // malformed, or wrapped in a malformed answer; that reading's outcome is then dropped.
    virtual error::Result<void> call(std::string_view method, const ResultReader& read) = 0;

    // A call whose result is an array, each element handed to `elements` in order: with the
    // outcome of call() with a reader of the array, and `elements` may have taken some before a
    // failure. A caller that can takes the elements as the answer arrives; by default the
    // result is read whole.
    virtual error::Result<void> call_for_each(std::string_view method, ArrayElements& elements);
};

} // namespace jsonrpc
