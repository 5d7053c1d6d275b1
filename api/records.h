/*
 * Plain value types for the API's answers, with memberwise equality so that whole results can be
 * compared. The schemas refer to their members and list the enumerator names by position, so a
 * change here usually needs one there.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The results of the controller API, as the daemon sends them. How each is read from JSON is in
// api/schemas.h.
namespace api {

// The order must be that of the names in the schema, since they are matched by position.
enum class RendezvousConnectionStatus { Connected, Disconnected };

// Matched by position as well: WillRegisterAfterDelay has the value 1 and so takes the second name
// in the schema.
enum class RendezvousRegistrationStatus {
    Registered,
    WillRegisterAfterDelay,
    RegisterOnceConnected,
    RequestInflight,
};

// The enumerator's name, letter for letter.
std::string_view name(RendezvousConnectionStatus status);
std::string_view name(RendezvousRegistrationStatus status);

// The whole u64 range is read: 18446744073709551615 is accepted and one more is an error.
struct BitcoinBalanceResponse {
    std::uint64_t balance = 0; // satoshi
    bool operator==(const BitcoinBalanceResponse&) const = default;
};

struct BitcoinSeedResponse {
    std::string descriptor;
    bool operator==(const BitcoinSeedResponse&) const = default;
};

// One monero is 1000000000000 piconero.
struct MoneroBalanceResponse {
    std::uint64_t balance = 0; // piconero
    bool operator==(const MoneroBalanceResponse&) const = default;
};

struct MoneroAddressResponse {
    std::string address;
    bool operator==(const MoneroAddressResponse&) const = default;
};

struct MoneroSeedResponse {
    std::string seed;
    std::uint64_t restore_height = 0;
    bool operator==(const MoneroSeedResponse&) const = default;
};

struct MultiaddressesResponse {
    std::vector<std::string> multiaddresses;
    bool operator==(const MultiaddressesResponse&) const = default;
};

struct PeerIdResponse {
    std::string peer_id;
    bool operator==(const PeerIdResponse&) const = default;
};

struct ActiveConnectionsResponse {
    // Read as u64, which the schemas guard by asserting that size_t has 64 bits.
    std::size_t connections = 0;
    bool operator==(const ActiveConnectionsResponse&) const = default;
};

// Owns its strings, unlike SwapView, so it can be kept after the sink's add() returns.
struct Swap {
    std::string id;
    std::string state;
    bool operator==(const Swap&) const = default;
};

struct RegistrationStatusItem {
    // Empty when the key is absent and also when it is null; the two can't be told apart
    // afterwards.
    std::optional<std::string> address;
    // The initial value is no fallback for reading: an item without `connection` is an error.
    RendezvousConnectionStatus connection = RendezvousConnectionStatus::Connected;
    RendezvousRegistrationStatus registration = RendezvousRegistrationStatus::Registered;
    bool operator==(const RegistrationStatusItem&) const = default;
};

struct RegistrationStatusResponse {
    std::vector<RegistrationStatusItem> registrations;
    bool operator==(const RegistrationStatusResponse&) const = default;
};

} // namespace api
