/*
 * Counts a response body as it arrives against the request's size limit and passes what the
 * first-piece check leaves to the sink or the response.
 */
#include "http/body_intake.h"

#include "http/failures.h"

#include <algorithm>

namespace http {

error::Result<void> BodyIntake::announce(std::uint64_t length) {
    if (length > request_.max_response_body)
        return std::unexpected(failures::make(failures::Kind::TooBig));
    if (length == 0)
        return {};
    if (request_.body_sink)
        request_.body_sink->announced(std::size_t(length));
    else
        response_.body.reserve(std::size_t(length));
    return {};
}

error::Result<void> BodyIntake::take(std::string_view piece) {
    // received_ stays at or below the limit, so the subtraction cannot wrap; adding first could
    // overflow.
    if (piece.size() > request_.max_response_body - received_)
        return std::unexpected(failures::make(failures::Kind::TooBig));
    // Empty pieces leave the count at 0, so the check waits for the first byte.
    bool first = received_ == 0;
    received_ += piece.size();
    if (first && !piece.empty() && request_.check_first_piece) {
        std::size_t drop = TRY(request_.check_first_piece(piece));
        piece.remove_prefix(std::min(drop, piece.size()));
    }
    if (!request_.body_sink) {
        response_.body.append(piece);
        return {};
    }
    return request_.body_sink->take(piece);
}

} // namespace http
