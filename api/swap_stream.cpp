#include "api/swap_stream.h"

#include "api/schemas.h"
#include "json/plain_run.h"

#include <cstring>

namespace api {

namespace {

// The bytes around the two strings.
constexpr std::string_view opening = R"({"id":")";
constexpr std::string_view middle = R"(","state":")";
constexpr std::string_view closing = R"("})";
constexpr std::size_t least_length = opening.size() + middle.size() + closing.size();

using Found = jsonrpc::ArrayStream::Found;

// Whether `text` goes on with `part` at `at`, or ends within it. Inlined, each comparison is
// one of a few bytes known in advance.
[[gnu::always_inline]] inline Found follows(std::string_view text, std::size_t at,
                                            std::string_view part) {
    if (at + part.size() <= text.size())
        return std::memcmp(text.data() + at, part.data(), part.size()) == 0 ? Found::Element
                                                                            : Found::Other;
    std::string_view here = text.substr(at);
    return part.starts_with(here) ? Found::Beginning : Found::Other;
}

} // namespace

void SwapStream::announced(std::size_t body_length) {
    announced_ = body_length;
}

// The form json::Reader::take_plain_strings takes at once, where the text starts.
jsonrpc::ArrayStream::Taken SwapStream::take(std::string_view text) {
    if (Found found = follows(text, 0, opening); found != Found::Element)
        return {found};
    const std::size_t id_at = opening.size();
    const std::size_t id_end = json::plain_run_end(text, id_at);
    if (Found found = follows(text, id_end, middle); found != Found::Element)
        return {found};
    const std::size_t state_at = id_end + middle.size();
    const std::size_t state_end = json::plain_run_end(text, state_at);
    if (Found found = follows(text, state_end, closing); found != Found::Element)
        return {found};
    const std::size_t length = state_end + closing.size();
    start(announced_);
    sink_.add({text.substr(id_at, id_end - id_at), text.substr(state_at, state_end - state_at)});
    ++taken_;
    taken_bytes_ += length;
    return {Found::Element, length};
}

// The strings taken hold plain bytes only, which every reader passes over alike and no message
// quotes: only how many swaps there were and how long they were together counts. The first
// carries the length of all.
void SwapStream::recreate(std::string& out) const {
    if (taken_ == 0)
        return;
    out.reserve(out.size() + taken_bytes_ + taken_ - 1);
    out += opening;
    out.append(taken_bytes_ - taken_ * least_length, 'x');
    out += middle;
    out += closing;
    for (std::size_t i = 1; i < taken_; ++i) {
        out += ',';
        out += opening;
        out += middle;
        out += closing;
    }
}

error::Result<void> SwapStream::read_rest(std::string_view result) {
    start(result.size());
    std::size_t taken_again = taken_;
    return json::read_each<Swap>(result, [&](const Swap& swap) {
        if (taken_again > 0)
            --taken_again;
        else
            sink_.add({swap.id, swap.state});
    });
}

void SwapStream::start(std::size_t length) {
    if (started_)
        return;
    started_ = true;
    sink_.start(length);
}

} // namespace api
