/*
 * Writes each kind of controller answer as text at the end of a caller's string. Most answers
 * arrive complete and go through a render overload, while swaps are streamed through SwapLines:
 * start reserves room, add writes one line per swap and finish handles the empty list. Nothing
 * here prints or clears the string, so text already in it is kept.
 */
#include "render.h"

#include "amount.h"

#include "memory/huge_pages.h"
#include "text/decimal.h"

#include <algorithm>

namespace {

// Faulting in the fresh pages of a long list of lines in 4 KiB steps costs more than filling
// them.
void ask_for_huge_pages(std::string& text) {
    // Takes the capacity, not the size, because the pages that matter are reserved but not yet
    // written. It therefore belongs after the reserve and before the first line is added.
    memory::advise_huge_pages(text.data(), text.capacity());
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
    text::append_decimal(out, answer.restore_height);
    out += '\n';
}

void render(std::string& out, const api::MultiaddressesResponse& answer) {
    // With an empty list the loop below does nothing, so the answer is either this one line or the
    // addresses, and never blank.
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
    text::append_decimal(out, answer.connections);
    out += " peers\n";
}

void render(std::string& out, const api::RegistrationStatusResponse& answer) {
    out += "Your trelk registers at rendezvous to make itself discoverable to takers.\n\n";
    // The introduction above is written in either case; this line stands in for the items when
    // there are none.
    if (answer.registrations.empty())
        out += "No rendezvous points configured\n";
    for (const api::RegistrationStatusItem& item : answer.registrations) {
        out += "Connection status to rendezvous point at ";
        // An item without an address still gets its line, with "?" in the quotes.
        append_quoted(out, item.address ? std::string_view(*item.address) : "?");
        out += " is ";
        append_quoted(out, name(item.connection));
        out += ". Registration status is ";
        append_quoted(out, name(item.registration));
        out += '\n';
    }
}

// A swap's line is never longer than its JSON text ({"id":"","state":""} or ["",""] around the
// same or longer strings), so the lines fit in the result's length, or in the answer's.
void SwapLines::start(std::size_t result_length) {
    // The reservation counts from the text already in out_. For example {"id":"a","state":"Done"}
    // has 25 characters and its line "a: Done" has 8 with the line feed, so add doesn't have to
    // reallocate, which would copy the lines and leave the advised pages behind.
    out_.reserve(out_.size() + result_length);
    ask_for_huge_pages(out_);
}

// One append per line: a long list spends its time here.
void SwapLines::add(api::SwapView swap) {
    const std::size_t at = out_.size();
    // The 3 stands for the colon, the space and the line feed: "a" and "Done" give 1 + 4 + 3 = 8.
    const std::size_t length = swap.id.size() + swap.state.size() + 3;
    // Grows the string without first filling the new part with zeros. The pointer is to the start
    // of the whole string, so writing begins at text + at, and the lambda must fill everything up
    // to the length it returns. The views in swap must not point into out_, whose buffer may move
    // here.
    out_.resize_and_overwrite(at + length, [&](char* text, std::size_t) {
        char* end = std::copy(swap.id.begin(), swap.id.end(), text + at);
        *end++ = ':';
        *end++ = ' ';
        end = std::copy(swap.state.begin(), swap.state.end(), end);
        *end = '\n';
        return at + length;
    });
    ++count_;
}

// Call it after the last add. It goes by the count and not by whether out_ is empty, since the
// string may have held text before the list began.
void SwapLines::finish() {
    if (count_ == 0)
        out_ += no_swaps;
}
