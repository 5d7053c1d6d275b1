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

void append_swap(std::string& out, const api::Swap& swap) {
    out += swap.id;
    out += ": ";
    out += swap.state;
    out += '\n';
}

class SwapLines final : public api::SwapSink {
public:
    // A swap's line is never longer than its JSON text ({"id":"","state":""} or ["",""]
    // around the same or longer strings), so the lines fit in the result's length.
    void start(std::size_t result_length) override { text.reserve(result_length); }
    void add(const api::Swap& swap) override {
        append_swap(text, swap);
        ++count;
    }

    std::string text;
    std::size_t count = 0;
};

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

template <>
error::Result<std::string> run<&api::Controller::get_swaps>(api::Controller& controller) {
    SwapLines lines;
    TRY(controller.for_each_swap(lines));
    if (lines.count == 0)
        lines.text += no_swaps;
    return std::move(lines.text);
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
