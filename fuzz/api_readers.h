#pragma once

#include <span>
#include <string_view>

namespace fuzz {

// One typed reader of the controller API with its checks: a failure names a place in the
// text; a value read came from valid JSON (by json::Reader and the reference) and is read
// back equal from its own writing in every form its reader accepts.
struct ApiReader {
    std::string_view name;
    void (*check)(std::string_view text);
};

// The null-only reader, every result record, the list of Swap, and that list read one by one.
std::span<const ApiReader> api_readers();

} // namespace fuzz
