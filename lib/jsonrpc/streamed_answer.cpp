#include "jsonrpc/streamed_answer.h"

#include "jsonrpc/settle.h"
#include "text/decimal.h"

#include <algorithm>
#include <utility>

namespace jsonrpc {

namespace {

// A cut-short element grows by at least this much at a time: most end within the next bytes.
constexpr std::size_t least_growth = 256;

std::string envelope_of(std::uint64_t id) {
    std::string envelope = R"({"jsonrpc":"2.0","id":)";
    text::append_decimal(envelope, id);
    envelope += R"(,"result":[)";
    return envelope;
}

} // namespace

StreamedAnswer::StreamedAnswer(std::uint64_t id, ArrayElements& elements)
    : id_(id), elements_(elements), envelope_(envelope_of(id)) {}

void StreamedAnswer::announced(std::size_t length) {
    announced_ = length;
    elements_.announced(length);
}

error::Result<void> StreamedAnswer::take(std::string_view piece) {
    while (!piece.empty()) {
        switch (stage_) {
        case Stage::Envelope: {
            std::size_t n = std::min(piece.size(), envelope_.size() - matched_);
            if (piece.substr(0, n) != std::string_view(envelope_).substr(matched_, n)) {
                keep(piece);
                return {};
            }
            matched_ += n;
            piece.remove_prefix(n);
            if (matched_ == envelope_.size())
                stage_ = Stage::FirstElementOrEnd;
            break;
        }
        case Stage::FirstElementOrEnd:
            if (piece.front() == ']') {
                piece.remove_prefix(1);
                stage_ = Stage::Close;
            } else {
                stage_ = Stage::Element;
            }
            break;
        case Stage::Element:
            take_element(piece);
            break;
        case Stage::AfterElement:
            if (piece.front() == ',') {
                stage_ = Stage::Element;
            } else if (piece.front() == ']') {
                stage_ = Stage::Close;
            } else {
                keep(piece);
                return {};
            }
            piece.remove_prefix(1);
            break;
        case Stage::Close:
            if (piece.front() != '}') {
                keep(piece);
                return {};
            }
            piece.remove_prefix(1);
            stage_ = Stage::End;
            break;
        case Stage::End:
            keep(piece);
            return {};
        case Stage::Kept:
            kept_.append(piece);
            return {};
        }
    }
    return {};
}

// Takes the element at the start of `piece`, or keeps the start of one that the piece cuts
// short; leaves in `piece` what follows.
void StreamedAnswer::take_element(std::string_view& piece) {
    using Found = ArrayElements::Found;
    if (partial_.empty()) {
        auto taken = elements_.take(piece);
        // A long list spends its time here: the next element is taken at once.
        while (taken.found == Found::Element) {
            took_element();
            piece.remove_prefix(taken.length);
            if (piece.size() < 2 || piece.front() != ',')
                return;
            piece.remove_prefix(1);
            stage_ = Stage::Element;
            taken = elements_.take(piece);
        }
        if (taken.found == Found::Beginning) {
            partial_.assign(piece);
            looked_at_ = partial_.size();
        } else {
            keep(piece);
        }
        piece = {};
        return;
    }
    // The bytes of this piece join the start kept from earlier ones, which is looked at again
    // only once it has doubled: an element of any length costs a few looks at each byte.
    // settle() looks at what is left at the end.
    const std::size_t earlier = partial_.size();
    std::size_t added = 0;
    while (added < piece.size()) {
        std::size_t target = std::max(2 * looked_at_, looked_at_ + least_growth);
        std::size_t more = std::min(piece.size() - added, target - partial_.size());
        partial_.append(piece.substr(added, more));
        added += more;
        if (partial_.size() < target)
            break;
        looked_at_ = partial_.size();
        auto taken = elements_.take(partial_);
        if (taken.found == Found::Beginning)
            continue;
        if (taken.found == Found::Other) {
            partial_.resize(earlier);
            keep(partial_, piece);
            piece = {};
            return;
        }
        took_element();
        if (taken.length >= earlier) {
            piece.remove_prefix(taken.length - earlier);
            partial_.clear();
            return;
        }
        // The element ended within the bytes of earlier pieces: the rest of those comes first.
        std::string rest = partial_.substr(taken.length, earlier - taken.length);
        partial_.clear();
        take(rest);
        take(piece);
        piece = {};
        return;
    }
    piece = {};
}

void StreamedAnswer::took_element() {
    ++taken_;
    stage_ = Stage::AfterElement;
}

void StreamedAnswer::keep(std::string_view first, std::string_view second) {
    kept_.reserve(std::max(announced_, matched_ + first.size() + second.size()));
    kept_.assign(envelope_, 0, matched_);
    if (stage_ != Stage::Envelope && taken_ > 0)
        elements_.recreate(kept_);
    switch (stage_) {
    case Stage::Element:
        if (taken_ > 0)
            kept_ += ',';
        break;
    case Stage::Close:
        kept_ += ']';
        break;
    case Stage::End:
        kept_ += "]}";
        break;
    default:
        break;
    }
    kept_ += first;
    kept_ += second;
    partial_ = std::string();
    stage_ = Stage::Kept;
}

error::Result<void> StreamedAnswer::settle() {
    if (stage_ == Stage::Element && !partial_.empty()) {
        std::string rest = std::exchange(partial_, std::string());
        take(rest);
    }
    if (stage_ == Stage::End)
        return {};
    if (stage_ != Stage::Kept)
        keep(partial_); // the body ended early
    return settle_answer(
        kept_, [this](std::string_view result) { return read_elements(result, elements_, taken_); },
        id_);
}

} // namespace jsonrpc
