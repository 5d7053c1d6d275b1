#include "api/controller.h"

#include "api/methods.h"
#include "api/schemas.h"

#include <memory>
#include <optional>

namespace api {

namespace {

// One call whose result is read as a T; the value waits in a slot shared with the reader until
// the caller's future completes.
template <class T>
std::future<error::Result<T>> call(jsonrpc::Caller& caller, std::string_view method) {
    auto slot = std::make_shared<std::optional<T>>();
    auto done = caller.call_strict(method, [slot](std::string_view result) -> error::Result<void> {
        *slot = TRY(json::read<T>(result));
        return {};
    });
    return std::async(std::launch::deferred,
                      [done = std::move(done), slot]() mutable -> error::Result<T> {
                          TRY(done.get());
                          if (!*slot)
                              return error::fail("the call completed without reading its result");
                          return std::move(**slot);
                      });
}

} // namespace

std::future<error::Result<void>> Controller::check_connection() {
    return caller_.call_strict(method::check_connection,
                               [](std::string_view result) -> error::Result<void> {
                                   TRY(json::read<json::Null>(result));
                                   return {};
                               });
}

std::future<error::Result<BitcoinBalanceResponse>> Controller::bitcoin_balance() {
    return call<BitcoinBalanceResponse>(caller_, method::bitcoin_balance);
}

std::future<error::Result<BitcoinSeedResponse>> Controller::bitcoin_seed() {
    return call<BitcoinSeedResponse>(caller_, method::bitcoin_seed);
}

std::future<error::Result<MoneroBalanceResponse>> Controller::monero_balance() {
    return call<MoneroBalanceResponse>(caller_, method::monero_balance);
}

std::future<error::Result<MoneroAddressResponse>> Controller::monero_address() {
    return call<MoneroAddressResponse>(caller_, method::monero_address);
}

std::future<error::Result<MoneroSeedResponse>> Controller::monero_seed() {
    return call<MoneroSeedResponse>(caller_, method::monero_seed);
}

std::future<error::Result<MultiaddressesResponse>> Controller::multiaddresses() {
    return call<MultiaddressesResponse>(caller_, method::multiaddresses);
}

std::future<error::Result<PeerIdResponse>> Controller::peer_id() {
    return call<PeerIdResponse>(caller_, method::peer_id);
}

std::future<error::Result<ActiveConnectionsResponse>> Controller::active_connections() {
    return call<ActiveConnectionsResponse>(caller_, method::active_connections);
}

std::future<error::Result<std::vector<Swap>>> Controller::get_swaps() {
    return call<std::vector<Swap>>(caller_, method::get_swaps);
}

std::future<error::Result<void>> Controller::for_each_swap(SwapSink& sink) {
    return caller_.call_strict(method::get_swaps, [&sink](std::string_view result) {
        sink.start(result.size());
        return json::read_each<Swap>(result, [&sink](const Swap& swap) { sink.add(swap); });
    });
}

std::future<error::Result<RegistrationStatusResponse>> Controller::registration_status() {
    return call<RegistrationStatusResponse>(caller_, method::registration_status);
}

} // namespace api
