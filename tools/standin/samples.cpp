#include "standin/samples.h"

#include <array>
#include <utility>

namespace standin {

namespace {

// The size must match the number of entries: an extra one does not compile, while a missing one
// leaves an empty pair that an empty method name would match. Adjacent literals, as in get_swaps,
// join into one text, so the commas between objects sit inside the quotes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> samples = {{
    {"check_connection", "null"},
    {"bitcoin_balance", R"({"balance":150023000})"},
    {"bitcoin_seed",
     R"({"descriptor":"wpkh(tprv8ZgxMBicQKsPd9TeAdPADNnSyH9SSUUbTVeFszDE23Ki6TBB5nCefAdHkK8Fm3qMQR6sHwA56zqRmKmxnHk37JkiFzvncDqoKmPWubu7hDF/84'/1'/0'/0/*)#x5nz6yc2"})"},
    {"monero_balance", R"({"balance":2718281828459045})"},
    {"monero_address",
     R"({"address":"4AdUndXHHZ6cfufTMvppY6JwXNouMBzSkbLYfpAV5Usx3skxNgYeYTRj5UzqtReoS44qo9mtmXCqY45DJ852K5Jv2684Rge"})"},
    {"monero_seed",
     R"({"seed":"hemlock jubilee eden hacksaw boil superb suture swagger crowd ungainly orbit eccentric vowels yodel hockey jigsaw soapy bakery waking bamboo muddy shyness peaches ponies orbit","restore_height":3145728})"},
    {"multiaddresses",
     R"({"multiaddresses":["/ip4/203.0.113.7/tcp/9939","/dns4/trelk.example.org/tcp/9939/wss"]})"},
    {"peer_id", R"({"peer_id":"12D3KooWCbZqGhEzk4sYTNcnHqzYAmEF6hFTbnuPYFqbu8aeTbMU"})"},
    {"active_connections", R"({"connections":3})"},
    {"get_swaps",
     R"([{"id":"6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f","state":"btc is locked"},)"
     R"({"id":"1a2b3c4d-5e6f-4a8b-9c0d-1e2f3a4b5c6d","state":"xmr lock transaction sent"},)"
     R"({"id":"9e8d7c6b-5a4f-4e3d-2c1b-0a9f8e7d6c5b","state":"done: xmr redeemed"}])"},
    {"registration_status",
     R"({"registrations":[{"address":"/dns4/rendezvous.example.org/tcp/8888/p2p/12D3KooWQ8hPkqVv4BdX1HyZ1qGmwAtz5oBzW3CZ1nGkBPWLd3Jp","connection":"Connected","registration":"Registered"},)"
     R"({"connection":"Disconnected","registration":"RegisterOnceConnected"}]})"},
}};

} // namespace

// The view returned points into a string literal, so it stays valid after the call. For
// check_connection it holds the text "null", which is a result and differs from nullopt.
std::optional<std::string_view> sample_result(std::string_view method) {
    for (const auto& [name, result] : samples)
        if (name == method)
            return result;
    return std::nullopt;
}

} // namespace standin
