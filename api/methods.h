/*
 * Gives the method names as compile-time constants, which the controller passes to its caller as
 * they stand. A letter changed here changes the request, and the compiler can't notice it; the
 * controller test holds the same names as literals and would.
 */
#pragma once

#include <string_view>

// The controller API's method names, sent letter for letter. No method takes parameters.
namespace api::method {

inline constexpr std::string_view check_connection = "check_connection";
inline constexpr std::string_view bitcoin_balance = "bitcoin_balance";
inline constexpr std::string_view bitcoin_seed = "bitcoin_seed";
inline constexpr std::string_view monero_balance = "monero_balance";
inline constexpr std::string_view monero_address = "monero_address";
inline constexpr std::string_view monero_seed = "monero_seed";
inline constexpr std::string_view multiaddresses = "multiaddresses";
inline constexpr std::string_view peer_id = "peer_id";
inline constexpr std::string_view active_connections = "active_connections";
// Used by for_each_swap, the one operation not named after its method.
inline constexpr std::string_view get_swaps = "get_swaps";
inline constexpr std::string_view registration_status = "registration_status";

} // namespace api::method
