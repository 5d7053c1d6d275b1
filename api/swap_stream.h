#pragma once

#include "api/controller.h"
#include "api/records.h"
#include "error/error.h"
#include "jsonrpc/array_elements.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace api {

// The swaps of a get_swaps result, each handed to the sink at once: taken as the answer arrives
// when in the daemon's plain form (PlainSwap), read otherwise.
class SwapStream final : public jsonrpc::ArrayElements {
public:
    explicit SwapStream(SwapSink& sink) : sink_(sink) {}

    void announced(std::size_t body_length) override;
    Taken take(std::string_view text) override;
    void recreate(std::string& out) const override;
    void reading(std::size_t result_length) override;
    error::Result<void> read(json::Reader& reader) override;

private:
    void start(std::size_t length);

    SwapSink& sink_;
    std::size_t announced_ = 0;
    std::size_t taken_ = 0;
    std::size_t taken_bytes_ = 0; // the elements' own, without the commas between them
    bool started_ = false;
    Swap read_; // kept for its room
};

} // namespace api
