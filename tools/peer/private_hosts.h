#pragma once

#include "error/error.h"

#include <functional>
#include <string_view>

namespace peer {

// Runs `body` on a thread of its own that sees `hosts` as /etc/hosts: the thread has a mount
// namespace of its own, so neither the file nor any other thread is touched. Threads and
// processes started from that thread see the same file. Fails without running `body` where
// the system does not allow it (it takes CAP_SYS_ADMIN).
error::Result<void> with_hosts_file(std::string_view hosts, const std::function<void()>& body);
// The same with `conf` as /etc/resolv.conf, which the resolver reads for its name servers and
// its patience ("nameserver 127.53.0.1\noptions timeout:1 attempts:1\n").
error::Result<void> with_resolver_conf(std::string_view conf, const std::function<void()>& body);

} // namespace peer
