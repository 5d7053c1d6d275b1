#pragma once

#include "api/records.h"
#include "error/error.h"
#include "jsonrpc/caller.h"

#include <future>
#include <vector>

namespace api {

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
    std::future<error::Result<RegistrationStatusResponse>> registration_status();

private:
    jsonrpc::Caller& caller_;
};

} // namespace api
