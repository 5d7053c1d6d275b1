#pragma once

#include "api/records.h"
#include "json/plain_object.h"
#include "json/read.h"

// How each record and enumeration of the controller API is read from JSON: field keys in
// declaration order, enumerator names in enumerator order.
namespace api {

static_assert(sizeof(std::size_t) == sizeof(std::uint64_t), "connections are read as u64");

constexpr auto json_schema(const RendezvousConnectionStatus*) {
    return json::enumeration<RendezvousConnectionStatus>("RendezvousConnectionStatus", "Connected",
                                                         "Disconnected");
}

constexpr auto json_schema(const RendezvousRegistrationStatus*) {
    return json::enumeration<RendezvousRegistrationStatus>(
        "RendezvousRegistrationStatus", "Registered", "WillRegisterAfterDelay",
        "RegisterOnceConnected", "RequestInflight");
}

constexpr auto json_schema(const BitcoinBalanceResponse*) {
    return json::Record{"BitcoinBalanceResponse",
                        json::field("balance", &BitcoinBalanceResponse::balance)};
}

constexpr auto json_schema(const BitcoinSeedResponse*) {
    return json::Record{"BitcoinSeedResponse",
                        json::field("descriptor", &BitcoinSeedResponse::descriptor)};
}

constexpr auto json_schema(const MoneroBalanceResponse*) {
    return json::Record{"MoneroBalanceResponse",
                        json::field("balance", &MoneroBalanceResponse::balance)};
}

constexpr auto json_schema(const MoneroAddressResponse*) {
    return json::Record{"MoneroAddressResponse",
                        json::field("address", &MoneroAddressResponse::address)};
}

constexpr auto json_schema(const MoneroSeedResponse*) {
    return json::Record{"MoneroSeedResponse", json::field("seed", &MoneroSeedResponse::seed),
                        json::field("restore_height", &MoneroSeedResponse::restore_height)};
}

constexpr auto json_schema(const MultiaddressesResponse*) {
    return json::Record{"MultiaddressesResponse",
                        json::field("multiaddresses", &MultiaddressesResponse::multiaddresses)};
}

constexpr auto json_schema(const PeerIdResponse*) {
    return json::Record{"PeerIdResponse", json::field("peer_id", &PeerIdResponse::peer_id)};
}

constexpr auto json_schema(const ActiveConnectionsResponse*) {
    return json::Record{"ActiveConnectionsResponse",
                        json::field("connections", &ActiveConnectionsResponse::connections)};
}

constexpr auto json_schema(const Swap*) {
    return json::Record{"Swap", json::field("id", &Swap::id), json::field("state", &Swap::state)};
}

} // namespace api

namespace api {

// The daemon writes a swap as an object of its schema's keys in order, in the plain form of
// json/plain_object.h: a long list is mostly that, and it is taken in one step.
using PlainSwap = json::PlainObjectForm<"id", "state">;
static_assert([] {
    constexpr auto fields = json_schema(static_cast<const Swap*>(nullptr)).keys;
    return fields.size() == PlainSwap::size && fields[0].key == PlainSwap::keys[0] &&
           fields[1].key == PlainSwap::keys[1];
}());

} // namespace api

// Any other form is read field by field; the outcome is the same either way.
template <>
struct json::Read<api::Swap> {
    static error::Result<void> read(Reader& reader, api::Swap& out);
};

namespace api {

constexpr auto json_schema(const RegistrationStatusItem*) {
    return json::Record{"RegistrationStatusItem",
                        json::field("address", &RegistrationStatusItem::address),
                        json::field("connection", &RegistrationStatusItem::connection),
                        json::field("registration", &RegistrationStatusItem::registration)};
}

constexpr auto json_schema(const RegistrationStatusResponse*) {
    return json::Record{"RegistrationStatusResponse",
                        json::field("registrations", &RegistrationStatusResponse::registrations)};
}

} // namespace api
