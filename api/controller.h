#pragma once

#include "api/records.h"
#include "error/error.h"
#include "jsonrpc/caller.h"

#include <cstddef>
#include <string_view>

namespace api {

// A swap as a sink sees it: the two strings where they were read, valid only during add().
struct SwapView {
    std::string_view id;
    std::string_view state;
};

// Takes the swaps of a get_swaps answer one by one as they are read.
class SwapSink {
public:
    virtual ~SwapSink() = default;
    // Once, before the first swap: about how long the result's JSON text is, for room to be
    // made. That is its length, or, when the swaps are taken as the answer arrives, the length
    // that the answer announced for itself (0 when it announced none).
    virtual void start(std::size_t result_length) = 0;
    virtual void add(SwapView swap) = 0;
};

// The daemon's controller API over any JSON-RPC caller: each operation is one call of the
// method of the same name, its result read as the operation's type.
class Controller {
public:
    explicit Controller(jsonrpc::Caller& caller) : caller_(caller) {}

    error::Result<void> check_connection();
    error::Result<BitcoinBalanceResponse> bitcoin_balance();
    error::Result<BitcoinSeedResponse> bitcoin_seed();
    error::Result<MoneroBalanceResponse> monero_balance();
    error::Result<MoneroAddressResponse> monero_address();
    error::Result<MoneroSeedResponse> monero_seed();
    error::Result<MultiaddressesResponse> multiaddresses();
    error::Result<PeerIdResponse> peer_id();
    error::Result<ActiveConnectionsResponse> active_connections();
    // The list of swaps, not kept: `sink` sees each swap in order as it is read, its strings
    // not copied out of the answer when they hold no escapes, as the answer arrives when the
    // caller can hand it over so. Fails where reading a list of Swap would; `sink` may have seen
    // swaps before a failure.
    error::Result<void> for_each_swap(SwapSink& sink);
    error::Result<RegistrationStatusResponse> registration_status();

private:
    jsonrpc::Caller& caller_;
};

} // namespace api
