#pragma once

#include "error/error.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace peer {

// A file or folder seen in place of another one of the same kind.
struct Cover {
    std::string path;        // what is covered: "/etc/ssl/certs"
    std::string replacement; // what is seen there instead
};

// Runs `body` on a thread of its own that sees each cover's replacement at its path: the
// thread has a mount namespace of its own, so neither the paths nor any other thread are
// touched. Threads and processes started from that thread see the same. Fails without running
// `body` where the system does not allow it (it takes CAP_SYS_ADMIN).
error::Result<void> with_covered_paths(std::span<const Cover> covers,
                                       const std::function<void()>& body);

// Runs `body` as with_covered_paths does, seeing `hosts` as /etc/hosts.
error::Result<void> with_hosts_file(std::string_view hosts, const std::function<void()>& body);
// The same with `conf` as /etc/resolv.conf, which the resolver reads for its name servers and
// its patience ("nameserver 127.53.0.1\noptions timeout:1 attempts:1\n").
error::Result<void> with_resolver_conf(std::string_view conf, const std::function<void()>& body);

} // namespace peer
