#pragma once

#include "jsonrpc/caller.h"
#include "jsonrpc/settle.h"
#include "jsonrpc/streamed_answer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jsonrpc {

// A caller whose every call gets one answer body, as kept after the first-piece check, for
// tests and fuzzing of what a body comes to. Without piece sizes it reads the body whole, as a
// client does for call(); with them, call_for_each() hands the body over as the client does
// while it arrives, in pieces of those sizes in turn (the last one repeated).
class BodyCaller final : public Caller {
public:
    BodyCaller(std::string body, std::uint64_t id, std::vector<std::size_t> piece_sizes = {})
        : body_(std::move(body)), id_(id), piece_sizes_(std::move(piece_sizes)) {}

    error::Result<void> call(std::string_view, const ResultReader& read) override {
        return settle_answer(body_, read, id_);
    }

    error::Result<void> call_for_each(std::string_view method, ArrayElements& elements) override {
        if (piece_sizes_.empty())
            return Caller::call_for_each(method, elements);
        StreamedAnswer answer(id_, elements);
        answer.announced(body_.size());
        std::string_view rest = body_;
        for (std::size_t i = 0; !rest.empty(); ++i) {
            std::size_t size = piece_sizes_[std::min(i, piece_sizes_.size() - 1)];
            std::size_t n = std::min(std::max<std::size_t>(size, 1), rest.size());
            TRY(answer.take(rest.substr(0, n)));
            rest.remove_prefix(n);
        }
        return answer.settle();
    }

private:
    std::string body_;
    std::uint64_t id_;
    std::vector<std::size_t> piece_sizes_;
};

} // namespace jsonrpc
