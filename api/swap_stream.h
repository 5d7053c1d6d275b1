#pragma once

#include "api/controller.h"
#include "api/records.h"
#include "error/error.h"
#include "jsonrpc/array_stream.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace api {

// The swaps of a get_swaps answer taken as it arrives, in the form a daemon writes them:
// {"id":"<id>","state":"<state>"}, the two strings as json::Reader::take_plain_strings takes
// them. Each goes to the sink at once.
class SwapStream final : public jsonrpc::ArrayStream {
public:
    explicit SwapStream(SwapSink& sink) : sink_(sink) {}

    void announced(std::size_t body_length) override;
    Taken take(std::string_view text) override;
    void recreate(std::string& out) const override;

    // The result read whole, as the caller hands it over when the answer departed from its
    // usual form: the sink sees the swaps that the stream did not take.
    error::Result<void> read_rest(std::string_view result);

private:
    void start(std::size_t length);

    SwapSink& sink_;
    std::size_t announced_ = 0;
    std::size_t taken_ = 0;
    std::size_t taken_bytes_ = 0; // the elements' own, without the commas between them
    bool started_ = false;
};

} // namespace api
