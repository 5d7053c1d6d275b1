/*
 * Runs a callback on a fresh thread whose mount namespace shows other files at chosen paths. For
 * the hosts and resolver files, the given text first goes into a temporary file, which then serves
 * as the replacement. Nothing is unmounted by hand, because the mounts vanish with the namespace
 * once its last user is gone.
 */
#include "peer/private_hosts.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace peer {
namespace {

std::string system_text(std::string_view what) {
    return "private mount: " + std::string(what) + ": " + std::strerror(errno);
}

error::Result<std::string> write_temporary(std::string_view text) {
    std::string path = std::filesystem::temp_directory_path() / "hosts-XXXXXX";
    // mkstemp replaces the X characters in place, so `path` holds the real name afterwards.
    int fd = ::mkstemp(path.data());
    if (fd < 0)
        return error::fail(system_text("mkstemp"));
    // A short write counts as a failure, so a body never sees a truncated file.
    bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return error::fail(system_text("write"));
    }
    return path;
}

// Gives the calling thread its own view of each covered path.
error::Result<void> cover(std::span<const Cover> covers) {
    if (::unshare(CLONE_NEWNS) != 0)
        return error::fail(system_text("unshare"));
    // Mounts made from here on must not spread back to the namespace this one came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return error::fail(system_text("making mounts private"));
    // A failure midway leaves the earlier mounts in place, but only in this thread's namespace,
    // and the body does not run.
    for (const Cover& c : covers)
        if (::mount(c.replacement.c_str(), c.path.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return error::fail(system_text("bind mount of " + c.path));
    return {};
}

error::Result<void> with_file(const char* covered_path, std::string_view text,
                              const std::function<void()>& body) {
    auto path = TRY(write_temporary(text));
    const Cover covers[] = {{covered_path, path}};
    // Returns after the thread has been joined, so the file can be unlinked once the body is done
    // with it.
    error::Result<void> covered = with_covered_paths(covers, body);
    ::unlink(path.c_str());
    return covered;
}

} // namespace

error::Result<void> with_covered_paths(std::span<const Cover> covers,
                                       const std::function<void()>& body) {
    error::Result<void> covered;
    // unshare() changes the calling thread for good, hence a thread that ends here. The immediate
    // join also keeps the captured references valid and makes `covered` ready to read.
    std::thread([&] {
        covered = cover(covers);
        if (covered)
            body();
    }).join();
    return covered;
}

error::Result<void> with_hosts_file(std::string_view hosts, const std::function<void()>& body) {
    return with_file("/etc/hosts", hosts, body);
}

error::Result<void> with_resolver_conf(std::string_view conf, const std::function<void()>& body) {
    return with_file("/etc/resolv.conf", conf, body);
}

} // namespace peer
