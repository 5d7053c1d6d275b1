#pragma once

#include "api/controller.h"
#include "api/records.h"

#include <cstddef>
#include <string>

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

// The swaps of get_swaps rendered as they are read, so that the list itself is never held: a
// line per swap in the order received, or "No swaps found" once finish() sees none.
class SwapLines final : public api::SwapSink {
public:
    explicit SwapLines(std::string& out) : out_(out) {}
    void start(std::size_t result_length) override;
    void add(api::SwapView swap) override;
    void finish();

private:
    std::string& out_;
    std::size_t count_ = 0;
};
