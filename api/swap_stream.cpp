/*
 * Brings swaps to a sink by two routes: `take` matches plain elements in text as it arrives, and
 * `read` parses an element from a JSON reader. Both share one flag, so the sink's start() comes
 * once, before the first swap of either route. Taken swaps are not kept but only counted, by
 * number and bytes, which is enough for `recreate` to write a text that reads alike.
 */
#include "api/swap_stream.h"

#include "api/schemas.h"

#include <array>

namespace api {

namespace {

using Found = jsonrpc::ArrayElements::Found;

// Filled by index, so the order of either enum doesn't matter; a PlainMatch value above 2 would
// fail to compile.
constexpr auto found_of = [] {
    std::array<Found, 3> table{};
    table[static_cast<std::size_t>(json::PlainMatch::Whole)] = Found::Element;
    table[static_cast<std::size_t>(json::PlainMatch::Beginning)] = Found::Beginning;
    table[static_cast<std::size_t>(json::PlainMatch::Other)] = Found::Other;
    return table;
}();

} // namespace

void SwapStream::announced(std::size_t body_length) {
    announced_ = body_length;
}

jsonrpc::ArrayElements::Taken SwapStream::take(std::string_view text) {
    std::string_view values[PlainSwap::size];
    json::PlainObject found = PlainSwap::match(text, values);
    // Nothing has changed yet at this point, so the same text can be offered again once more of it
    // has arrived.
    if (found.match != json::PlainMatch::Whole)
        return {found_of[static_cast<std::size_t>(found.match)]};
    start(announced_);
    sink_.add({values[0], values[1]});
    ++taken_;
    taken_bytes_ += found.length;
    return {Found::Element, found.length};
}

// The strings taken hold plain bytes only, which every reader passes over alike.
void SwapStream::recreate(std::string& out) const {
    PlainSwap::write_alike(out, taken_, taken_bytes_);
}

void SwapStream::reading(std::size_t result_length) {
    start(result_length);
}

error::Result<void> SwapStream::read(json::Reader& reader) {
    // `read_` is reused to save allocations, so the views given to the sink hold only until the
    // next element.
    TRY(json::Read<Swap>::read(reader, read_));
    sink_.add({read_.id, read_.state});
    return {};
}

void SwapStream::start(std::size_t length) {
    // After swaps were taken, a later result length is ignored.
    if (started_)
        return;
    started_ = true;
    sink_.start(length);
}

} // namespace api
