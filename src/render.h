#pragma once

#include "api/controller.h"
#include "api/records.h"
#include "error/error.h"

#include <string>
#include <type_traits>
#include <vector>

// The lines each answer is written as, appended to `out`; every line ends with a line feed.
void render(std::string& out); // check_connection: the answer is null
void render(std::string& out, const api::BitcoinBalanceResponse& answer);
void render(std::string& out, const api::BitcoinSeedResponse& answer);
void render(std::string& out, const api::MoneroBalanceResponse& answer);
void render(std::string& out, const api::MoneroAddressResponse& answer);
void render(std::string& out, const api::MoneroSeedResponse& answer);
void render(std::string& out, const api::MultiaddressesResponse& answer);
void render(std::string& out, const api::PeerIdResponse& answer);
void render(std::string& out, const api::ActiveConnectionsResponse& answer);
void render(std::string& out, const api::RegistrationStatusResponse& answer);

// One command: the controller operation `Call`, then the renderer of its answer type. The
// answer is rendered only after the whole of it was read.
template <auto Call>
error::Result<std::string> run(api::Controller& controller) {
    auto answer = (controller.*Call)();
    if (!answer)
        return std::unexpected(std::move(answer).error());
    std::string out;
    if constexpr (std::is_void_v<typename decltype(answer)::value_type>)
        render(out);
    else
        render(out, *answer);
    return out;
}

// get-swaps renders each swap as it is read, so that the list itself is never held: a line per
// swap in the order received, or "No swaps found".
template <>
error::Result<std::string> run<&api::Controller::get_swaps>(api::Controller& controller);
