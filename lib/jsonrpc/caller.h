#pragma once

#include "error/error.h"

#include <functional>
#include <future>
#include <string_view>

namespace jsonrpc {

// Reads the raw JSON text of an answer's "result". A failure's message is the reader's own
// message with its position ("missing field `x` at line 1 column 2"); the caller makes it
// the call's "Parse error: " error.
using ResultReader = std::function<error::Result<void>(std::string_view result_json)>;

// Anything that can make a JSON-RPC 2.0 call without parameters.
class Caller {
public:
    virtual ~Caller() = default;

    // The returned future completes once the answer was checked, its result handed to `read`
    // and its identifier compared with the request's.
    virtual std::future<error::Result<void>> call(std::string_view method, ResultReader read) = 0;

    // The same call for a `read` that reads its text as one whole JSON text, checking every
    // byte of it, and fails on any fault (as json::read does): the caller may then leave the
    // result's inside to it instead of checking it first. The outcome is that of call(), though
    // `read` may also be handed a result that turns out malformed, or wrapped in a malformed
    // answer; that reading's outcome is then dropped.
    virtual std::future<error::Result<void>> call_strict(std::string_view method,
                                                         ResultReader read) {
        return call(method, std::move(read));
    }
};

} // namespace jsonrpc
