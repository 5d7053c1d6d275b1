/*
 * Resolves host names with getaddrinfo on a detached thread, so that the caller can stop waiting
 * at its deadline. look_up shares a Lookup with that thread, which resolves without the lock,
 * stores the outcome under it and signals; the caller then takes the outcome or gives up.
 * Pool::run asks is_domain first, since an address needs no look-up.
 */
#include "http/curl/host_lookup.h"

#include "console/console.h"
#include "http/failures.h"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

namespace http::curl {
namespace {

// What the resolver's thread and the waiting thread share; the last of them frees it.
struct Lookup {
    std::string host;
    std::mutex lock;
    std::condition_variable finished;
    // Guarded by the lock and set after outcome, so that a waiter who sees it true finds the
    // outcome complete.
    bool done = false;
    std::expected<std::string, std::string> outcome; // the addresses, or the resolver's text
};

std::expected<std::string, std::string> resolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type getaddrinfo would list an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    // The cause of EAI_SYSTEM is in errno, to be read before another call changes it.
    if (rc == EAI_SYSTEM)
        return std::unexpected(console::system_error_text(errno));
    if (rc != 0)
        return std::unexpected(std::string(::gai_strerror(rc)));
    std::string addresses;
    for (const addrinfo* at = found; at; at = at->ai_next) {
        char text[INET6_ADDRSTRLEN];
        const void* address = nullptr;
        if (at->ai_family == AF_INET)
            address = &reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr;
        else if (at->ai_family == AF_INET6)
            address = &reinterpret_cast<const sockaddr_in6*>(at->ai_addr)->sin6_addr;
        if (!address || !::inet_ntop(at->ai_family, address, text, sizeof text))
            continue;
        if (!addresses.empty())
            addresses += ',';
        bool v6 = at->ai_family == AF_INET6;
        addresses.append(v6 ? "[" : "").append(text).append(v6 ? "]" : "");
    }
    ::freeaddrinfo(found);
    if (addresses.empty())
        return std::unexpected(std::string(::gai_strerror(EAI_NONAME)));
    return addresses;
}

void* run(void* shared) {
    // Takes over the holder that look_up allocated; this reference keeps the Lookup alive once the
    // caller has timed out.
    std::shared_ptr<Lookup> lookup(std::move(*static_cast<std::shared_ptr<Lookup>*>(shared)));
    delete static_cast<std::shared_ptr<Lookup>*>(shared);
    auto outcome = resolve(lookup->host);
    // held is destroyed before lookup, so the mutex is unlocked before the last reference can free
    // it.
    std::lock_guard held(lookup->lock);
    lookup->outcome = std::move(outcome);
    lookup->done = true;
    lookup->finished.notify_one();
    return nullptr;
}

} // namespace

bool is_domain(std::string_view host) {
    if (host.starts_with('['))
        return false;
    in_addr v4;
    return ::inet_pton(AF_INET, std::string(host).c_str(), &v4) != 1;
}

std::expected<std::string, CurlFailure> look_up(const std::string& host,
                                                std::chrono::steady_clock::time_point deadline) {
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    auto* handed = new std::shared_ptr<Lookup>(lookup);
    // The resolver's thread takes no signal: one meant for the process (an interrupt) goes to
    // a thread that waits for it.
    sigset_t all, saved;
    // A new thread inherits the mask of its creator, so the signals are blocked before
    // pthread_create and restored after it.
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &saved);
    pthread_t thread;
    int rc = ::pthread_create(&thread, nullptr, run, handed);
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    // run did not start, so the holder is still this function's to free.
    if (rc != 0) {
        delete handed;
        return std::unexpected(CurlFailure{
            .error = failures::make(failures::Kind::Dns, {console::system_error_text(rc)})});
    }
    ::pthread_detach(thread);
    std::unique_lock held(lookup->lock);
    // The predicate covers an outcome stored before the wait began, and wake-ups without one.
    if (!lookup->finished.wait_until(held, deadline, [&] { return lookup->done; }))
        return std::unexpected(CurlFailure{.code = CURLE_OPERATION_TIMEDOUT});
    if (!lookup->outcome)
        return std::unexpected(CurlFailure{
            .error = failures::make(failures::Kind::Dns, {std::move(lookup->outcome).error()})});
    return std::move(lookup->outcome).value();
}

} // namespace http::curl
