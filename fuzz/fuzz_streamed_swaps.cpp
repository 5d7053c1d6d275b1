// get-swaps over an answer body taken as it arrives, cut into pieces, against the same body read
// whole: the same outcome, and the same lines. The first byte picks the request's identifier,
// the second and third how the body is cut; the rest is the body, as kept after the first-piece
// check.
#include "api/controller.h"
#include "dispatch.h"
#include "jsonrpc/body_caller.h"
#include "property.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t ids[] = {0, 1, 12, 4096};

std::string outcome(jsonrpc::Caller& caller) {
    api::Controller controller(caller);
    auto rendered = run_command(Cmd::GetSwaps, controller);
    if (rendered)
        return "ok: " + *rendered;
    std::string text = "error: " + rendered.error().message;
    for (const auto& cause : rendered.error().causes)
        text += " | " + cause;
    return text;
}

// Piece sizes from a seed: mostly short, now and then long.
std::vector<std::size_t> cuts(std::uint16_t seed, std::size_t body_size) {
    std::vector<std::size_t> sizes;
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t covered = 0; covered < body_size;) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        std::size_t size = x % 8 == 0 ? 1 + x % 2000 : 1 + x % 40;
        sizes.push_back(size);
        covered += size;
    }
    return sizes;
}

void compare(const std::string& body, std::uint64_t id, std::vector<std::size_t> sizes,
             const std::string& expected) {
    jsonrpc::BodyCaller caller(body, id, std::move(sizes));
    std::string got = outcome(caller);
    if (got != expected)
        fuzz::violated("a body taken as it arrives comes to what it comes to read whole",
                       "read whole: " + fuzz::shown(expected.substr(0, 2000)) +
                           "\ntaken in pieces: " + fuzz::shown(got.substr(0, 2000)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const std::uint64_t id = ids[data[0] % std::size(ids)];
    const auto seed = static_cast<std::uint16_t>(data[1] | data[2] << 8);
    const std::string body(reinterpret_cast<const char*>(data) + 3, size - 3);

    jsonrpc::BodyCaller reader(body, id);
    const std::string expected = outcome(reader);
    compare(body, id, cuts(seed, body.size()), expected);
    compare(body, id, {1}, expected);
    compare(body, id, {body.size()}, expected);
    return 0;
}
