#include "http/runtime.h"

#include "http/transfer.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace http {
namespace {

constexpr int poll_ceiling_ms = 60'000; // libcurl's own timers shorten the wait

error::Error runtime_failure(std::string cause) {
    return error::Error{"Failed building the Runtime", {std::move(cause)}};
}

std::string system_text(int number) {
    return std::error_code(number, std::generic_category()).message() + " (os error " +
           std::to_string(number) + ")";
}

Failure shut_down() {
    return Failure{.error = error::Error{"client error (SendRequest)",
                                         {"the run-time shut down before the exchange ended"}}};
}

} // namespace

struct Runtime::Loop {
    CURLM* multi = nullptr;
    std::thread thread;

    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> queue; // handed over, not yet started
    bool stopping = false;

    // Owned by the loop thread alone.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;

    ~Loop() {
        if (multi)
            curl_multi_cleanup(multi); // closes the pooled connections
        curl_global_cleanup();
    }

    void run();
    void start(std::unique_ptr<Transfer> transfer);
    void finish(CURL* easy, CURLcode code);
    void abandon_all();
};

void Runtime::Loop::run() {
    while (true) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                break;
            incoming.swap(queue);
        }
        for (auto& transfer : incoming)
            start(std::move(transfer));
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE)
                finish(message->easy_handle, message->data.result);
        curl_multi_poll(multi, nullptr, 0, poll_ceiling_ms, nullptr);
    }
    abandon_all();
}

void Runtime::Loop::start(std::unique_ptr<Transfer> transfer) {
    auto easy = transfer->prepare();
    if (!easy) {
        transfer->promise.set_value(std::unexpected(std::move(easy).error()));
        return;
    }
    if (CURLMcode code = curl_multi_add_handle(multi, *easy); code != CURLM_OK) {
        transfer->promise.set_value(std::unexpected(Failure{.detail = curl_multi_strerror(code)}));
        return;
    }
    active.emplace(*easy, std::move(transfer));
}

void Runtime::Loop::finish(CURL* easy, CURLcode code) {
    auto found = active.find(easy);
    if (found == active.end())
        return;
    auto transfer = std::move(found->second);
    active.erase(found);
    curl_multi_remove_handle(multi, easy);
    transfer->promise.set_value(transfer->finish(code));
}

void Runtime::Loop::abandon_all() {
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(multi, easy);
        transfer->promise.set_value(std::unexpected(shut_down()));
    }
    active.clear();
    std::lock_guard lock(mutex);
    for (auto& transfer : queue)
        transfer->promise.set_value(std::unexpected(shut_down()));
    queue.clear();
}

Runtime::Runtime(std::unique_ptr<Loop> loop) : loop_(std::move(loop)) {}

error::Result<std::unique_ptr<Runtime>> Runtime::create() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return std::unexpected(runtime_failure("libcurl could not be initialised"));
    auto loop = std::make_unique<Loop>();
    errno = 0;
    loop->multi = curl_multi_init();
    int reason = errno; // libcurl goes on without its wake-up channel when that cannot be made
    if (!loop->multi || curl_multi_wakeup(loop->multi) != CURLM_OK)
        return std::unexpected(runtime_failure(reason ? system_text(reason) : "out of memory"));

    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    int failed = 0;
    try {
        loop->thread = std::thread([l = loop.get()] { l->run(); });
    } catch (const std::system_error& e) {
        failed = e.code().value();
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (failed)
        return std::unexpected(runtime_failure(system_text(failed)));
    return std::unique_ptr<Runtime>(new Runtime(std::move(loop)));
}

Runtime::~Runtime() {
    {
        std::lock_guard lock(loop_->mutex);
        loop_->stopping = true;
    }
    curl_multi_wakeup(loop_->multi);
    loop_->thread.join();
}

std::future<error::Result<Response>> Runtime::post(Request request) {
    auto transfer = std::make_unique<Transfer>(std::move(request));
    auto outcome = transfer->promise.get_future();
    {
        std::lock_guard lock(loop_->mutex);
        if (loop_->stopping)
            transfer->promise.set_value(std::unexpected(shut_down()));
        else
            loop_->queue.push_back(std::move(transfer));
    }
    curl_multi_wakeup(loop_->multi);
    return std::async(std::launch::deferred,
                      [outcome = std::move(outcome)]() mutable -> error::Result<Response> {
                          auto result = outcome.get();
                          if (!result)
                              return std::unexpected(describe(result.error()));
                          return std::move(result).value();
                      });
}

} // namespace http
