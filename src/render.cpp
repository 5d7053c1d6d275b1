#include "render.h"

#include "amount.h"

#include <charconv>

namespace {

void append_count(std::string& out, std::uint64_t count) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, count);
    out.append(digits, end);
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    out += text;
    out += '"';
}

constexpr std::string_view no_swaps = "No swaps found\n";

} // namespace

void render(std::string& out) {
    out += "Connected\n";
}

void render(std::string& out, const api::BitcoinBalanceResponse& answer) {
    out += "Current Bitcoin balance is ";
    out += bitcoin_amount_text(answer.balance);
    out += '\n';
}

void render(std::string& out, const api::BitcoinSeedResponse& answer) {
    out += "Descriptor (BIP-0382) containing the private keys of the internal Bitcoin wallet: \n";
    out += answer.descriptor;
    out += '\n';
}

void render(std::string& out, const api::MoneroBalanceResponse& answer) {
    out += "Current Monero balance is ";
    out += xmr_text(answer.balance);
    out += " XMR\n";
}

void render(std::string& out, const api::MoneroAddressResponse& answer) {
    out += "The primary Monero address is ";
    out += answer.address;
    out += '\n';
}

void render(std::string& out, const api::MoneroSeedResponse& answer) {
    out += "The seed of the internal Monero wallet is: \n";
    out += answer.seed;
    out += "\n\nThe restore height of the internal Monero wallet is ";
    append_count(out, answer.restore_height);
    out += '\n';
}

void render(std::string& out, const api::MultiaddressesResponse& answer) {
    if (answer.multiaddresses.empty())
        out += "No external multiaddresses configured\n";
    for (const std::string& address : answer.multiaddresses) {
        out += address;
        out += '\n';
    }
}

void render(std::string& out, const api::PeerIdResponse& answer) {
    out += "Peer IDs are used to identify peers within the P2P network.\n"
           "They are effectively the hash of your public key and are used for end-to-end "
           "encryption of network traffic.\n"
           "\n"
           "Your Peer ID is: ";
    out += answer.peer_id;
    out += '\n';
}

void render(std::string& out, const api::ActiveConnectionsResponse& answer) {
    out += "Connected to ";
    append_count(out, answer.connections);
    out += " peers\n";
}

void render(std::string& out, const api::RegistrationStatusResponse& answer) {
    out += "Your trelk registers at rendezvous to make itself discoverable to takers.\n\n";
    if (answer.registrations.empty())
        out += "No rendezvous points configured\n";
    for (const api::RegistrationStatusItem& item : answer.registrations) {
        out += "Connection status to rendezvous point at ";
        append_quoted(out, item.address ? std::string_view(*item.address) : "?");
        out += " is ";
        append_quoted(out, name(item.connection));
        out += ". Registration status is ";
        append_quoted(out, name(item.registration));
        out += '\n';
    }
}

// A swap's line is never longer than its JSON text ({"id":"","state":""} or ["",""] around the
// same or longer strings), so the lines fit in the result's length.
void SwapLines::start(std::size_t result_length) {
    out_.reserve(out_.size() + result_length);
}

void SwapLines::add(const api::Swap& swap) {
    out_ += swap.id;
    out_ += ": ";
    out_ += swap.state;
    out_ += '\n';
    ++count_;
}

void SwapLines::finish() {
    if (count_ == 0)
        out_ += no_swaps;
}
