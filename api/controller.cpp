/*
 * Turns each controller operation into one JSON-RPC call and its result text into a typed value.
 * The operations that return a record share one template, which parses inside the caller's
 * callback, so a parse error goes back through the caller and comes out as the call's own error.
 * The swap list takes another path: its elements are handed to a sink and no list is built here.
 * The controller holds only a reference to the caller, which must outlive it.
 */
#include "api/controller.h"

#include "api/methods.h"
#include "api/schemas.h"
#include "api/swap_stream.h"

#include <optional>

namespace api {

namespace {

// One call whose result is read as a T.
template <class T>
error::Result<T> call(jsonrpc::Caller& caller, std::string_view method) {
    // Stays empty until the callback has read a value, which tells a caller that succeeded without
    // running the callback from one whose result was read.
    std::optional<T> value;
    TRY(caller.call(method, [&value](std::string_view result) -> error::Result<void> {
        value = TRY(json::read<T>(result));
        return {};
    }));
    if (!value)
        return error::fail("the call completed without reading its result");
    return std::move(*value);
}

} // namespace

error::Result<void> Controller::check_connection() {
    return caller_.call(method::check_connection,
                        [](std::string_view result) -> error::Result<void> {
                            // JSON null is the one answer accepted: `{}` fails with "expected
                            // unit". The value itself carries nothing and is dropped.
                            TRY(json::read<json::Null>(result));
                            return {};
                        });
}

error::Result<BitcoinBalanceResponse> Controller::bitcoin_balance() {
    return call<BitcoinBalanceResponse>(caller_, method::bitcoin_balance);
}

error::Result<BitcoinSeedResponse> Controller::bitcoin_seed() {
    return call<BitcoinSeedResponse>(caller_, method::bitcoin_seed);
}

error::Result<MoneroBalanceResponse> Controller::monero_balance() {
    return call<MoneroBalanceResponse>(caller_, method::monero_balance);
}

error::Result<MoneroAddressResponse> Controller::monero_address() {
    return call<MoneroAddressResponse>(caller_, method::monero_address);
}

error::Result<MoneroSeedResponse> Controller::monero_seed() {
    return call<MoneroSeedResponse>(caller_, method::monero_seed);
}

error::Result<MultiaddressesResponse> Controller::multiaddresses() {
    return call<MultiaddressesResponse>(caller_, method::multiaddresses);
}

error::Result<PeerIdResponse> Controller::peer_id() {
    return call<PeerIdResponse>(caller_, method::peer_id);
}

error::Result<ActiveConnectionsResponse> Controller::active_connections() {
    return call<ActiveConnectionsResponse>(caller_, method::active_connections);
}

error::Result<void> Controller::for_each_swap(SwapSink& sink) {
    // Made anew for each call, so its started flag and its count of taken swaps begin from zero
    // for each list.
    SwapStream swaps(sink);
    return caller_.call_for_each(method::get_swaps, swaps);
}

error::Result<RegistrationStatusResponse> Controller::registration_status() {
    return call<RegistrationStatusResponse>(caller_, method::registration_status);
}

} // namespace api
