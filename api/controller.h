#pragma once

#include "api/records.h"
#include "error/error.h"
#include "jsonrpc/caller.h"

#include <cstddef>
#include <future>
#include <vector>

namespace api {

// Takes the swaps of a get_swaps answer one by one as they are read.
class SwapSink {
public:
    virtual ~SwapSink() = default;
    // Once, before the first swap: the length of the result's JSON text.
    virtual void start(std::size_t result_length) = 0;
    virtual void add(const Swap& swap) = 0;
};

// The daemon's controller API over any JSON-RPC caller: each operation is one call of the
// method of the same name, its result read as the operation's type. A future completes on get().
class Controller {
public:
    explicit Controller(jsonrpc::Caller& caller) : caller_(caller) {}

    std::future<error::Result<void>> check_connection();
    std::future<error::Result<BitcoinBalanceResponse>> bitcoin_balance();
    std::future<error::Result<BitcoinSeedResponse>> bitcoin_seed();
    std::future<error::Result<MoneroBalanceResponse>> monero_balance();
    std::future<error::Result<MoneroAddressResponse>> monero_address();
    std::future<error::Result<MoneroSeedResponse>> monero_seed();
    std::future<error::Result<MultiaddressesResponse>> multiaddresses();
    std::future<error::Result<PeerIdResponse>> peer_id();
    std::future<error::Result<ActiveConnectionsResponse>> active_connections();
    std::future<error::Result<std::vector<Swap>>> get_swaps();
    // get_swaps without keeping the list: `sink` sees each swap in order as it is read (one
    // object, refilled) and must outlive the future. Fails where get_swaps would; `sink` may
    // have seen swaps before a failure.
    std::future<error::Result<void>> for_each_swap(SwapSink& sink);
    std::future<error::Result<RegistrationStatusResponse>> registration_status();

private:
    jsonrpc::Caller& caller_;
};

} // namespace api
