/*
 * One background thread waits for a client, gathers bytes until the first record is whole and
 * closes the connection. The owner reads the result only after joining that thread, so the shared
 * string needs no lock.
 */
#include "peer/first_bytes.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace peer {
namespace {

constexpr int patience_ms = 5000;
constexpr std::size_t record_header = 5; // type, version, length

// The size of the first TLS record, once its header arrived.
std::size_t record_size(const std::string& bytes) {
    // Until the header is whole, the largest possible size keeps serve() reading.
    if (bytes.size() < record_header)
        return std::size_t(-1);
    // The length is big-endian: bytes 02 00 give 512, so 517 with the header.
    return record_header + (std::size_t(std::uint8_t(bytes[3])) << 8 | std::uint8_t(bytes[4]));
}

} // namespace

FirstBytes::FirstBytes() {
    auto listener = Listener::open({.backlog = 1});
    if (!listener)
        return;
    listener_ = std::move(*listener);
    thread_ = std::thread([this] { serve(); });
}

FirstBytes::~FirstBytes() {
    if (listener_)
        listener_->stop();
    if (thread_.joinable())
        thread_.join();
}

std::string FirstBytes::bytes() {
    if (thread_.joinable())
        thread_.join();
    return bytes_;
}

void FirstBytes::serve() {
    pollfd waiting{int(listener_->handle()), POLLIN, 0};
    // A client that never connects ends the thread here, leaving bytes_ empty.
    if (::poll(&waiting, 1, patience_ms) <= 0)
        return;
    int fd = int(listener_->accept());
    if (fd < 0)
        return;
    pollfd incoming{fd, POLLIN, 0};
    char chunk[4096];
    while (bytes_.size() < record_size(bytes_) && ::poll(&incoming, 1, patience_ms) > 0) {
        ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        bytes_.append(chunk, std::size_t(got));
    }
    ::close(fd);
}

} // namespace peer
