#pragma once

#include "error/error.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace peer {

// A name server on port 53 of an address of its own in 127.0.0.0/8, for a private
// resolv.conf to point at (with_resolver_conf). It gives every query the same answer: none at
// all, a server failure, "no such name" or an address.
class NameServer {
public:
    // Loopback gives every name the address 127.0.0.1 (and no IPv6 address).
    enum class Answer { Silence, ServerFailure, NoSuchName, Loopback };

    static error::Result<std::unique_ptr<NameServer>> start(Answer answer);
    // Stops answering and joins its thread.
    ~NameServer();
    NameServer(const NameServer&) = delete;
    NameServer& operator=(const NameServer&) = delete;

    // The address it listens on ("127.53.x.y").
    std::string address() const;
    // The questions so far, in order of arrival: the name as asked ("daemon.test"), a blank
    // and the record type's number (1 for A, 28 for AAAA).
    std::vector<std::string> questions() const;

    struct State;

private:
    explicit NameServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace peer
