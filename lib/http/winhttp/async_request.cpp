/*
 * Runs a WinHTTP request whose steps complete on WinHTTP's threads while the caller waits with a
 * deadline. The caller opens the request, then begins a step, waits, and reads the completion
 * before beginning the next. Both sides meet in a State on the heap: on_status fills in the
 * completion and signals an event, and wait() consumes that signal. The State is counted by
 * shares, so it outlives whichever side lets go first.
 */
#include "http/winhttp/async_request.h"

#include <algorithm>
#include <atomic>

namespace http::winhttp {
namespace {

// The handle notices are needed for the closing one, which gives back WinHTTP's share; without it
// the state would leak.
constexpr DWORD notices = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS |
                          WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_HANDLES;

DWORD milliseconds_until(AsyncRequest::Clock::time_point deadline) {
    // Rounding up keeps a wait from ending early: 0.3 ms left becomes 1, not 0. A deadline already
    // past gives 0, a mere poll, and the cap stays below INFINITE, which would wait for ever.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - AsyncRequest::Clock::now());
    return DWORD(std::clamp<std::int64_t>(left.count(), 0, INFINITE - 1));
}

} // namespace

struct AsyncRequest::State {
    // Resets itself when a wait succeeds, so one step's signal cannot satisfy the wait for the
    // next.
    HANDLE step_done = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE closed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Written by WinHTTP's notices before step_done is signalled, read after the wait.
    Completion completion;
    DWORD secure_flags = 0;
    std::string body;
    std::wstring headers;
    std::vector<char> buffer;
    // The caller's share, and WinHTTP's once its notices come here.
    std::atomic<int> shares{1};

    ~State() {
        if (step_done)
            ::CloseHandle(step_done);
        if (closed)
            ::CloseHandle(closed);
    }

    void release() {
        // Whoever leaves last deletes the state, so it must not be touched after a release. The
        // memory order makes the other side's writes visible before the deletion.
        if (shares.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    void complete(Completion done) {
        completion = done;
        ::SetEvent(step_done);
    }
};

AsyncRequest::AsyncRequest(std::string body) : state_(new State) {
    state_->body = std::move(body);
}

AsyncRequest::~AsyncRequest() {
    // The caller's share keeps the closed event valid during this wait. If the wait runs out, the
    // last notice frees the state later; without a callback no such notice comes, so there is
    // nothing to wait for.
    if (handle_) {
        ::WinHttpCloseHandle(handle_);
        if (notices_set_)
            ::WaitForSingleObject(state_->closed, milliseconds_until(close_wait_));
    }
    state_->release();
}

DWORD AsyncRequest::open(HINTERNET connection, const wchar_t* path, bool tls) {
    if (!state_->step_done || !state_->closed)
        return ::GetLastError();
    // The path is sent as the URL parser left it, percent-encoded already.
    DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                  (tls ? WINHTTP_FLAG_SECURE : 0);
    handle_ = ::WinHttpOpenRequest(connection, L"POST", path, nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
    if (!handle_)
        return ::GetLastError();
    // Set before the callback, so that its notices can find the state.
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(state_);
    if (!::WinHttpSetOption(handle_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context))
        return ::GetLastError();
    // Taken before the callback is installed, as a notice may come from then on. If installing
    // fails, the caller's own share remains, so the plain subtraction cannot reach zero.
    state_->shares.fetch_add(1, std::memory_order_relaxed);
    if (::WinHttpSetStatusCallback(handle_, on_status, notices, 0) ==
        WINHTTP_INVALID_STATUS_CALLBACK) {
        state_->shares.fetch_sub(1, std::memory_order_relaxed);
        return ::GetLastError();
    }
    notices_set_ = true;
    return 0;
}

BOOL AsyncRequest::send(std::wstring headers) {
    // Moved into the state because WinHTTP may go on reading both strings after the call returns.
    state_->headers = std::move(headers);
    std::string& body = state_->body;
    return ::WinHttpSendRequest(handle_, state_->headers.c_str(), DWORD(-1), body.data(),
                                DWORD(body.size()), DWORD(body.size()), 0);
}

BOOL AsyncRequest::read(DWORD size) {
    // The buffer must be left alone until the read completes, since resizing could move it. It has
    // the size asked for; completion() tells how many bytes at its front are valid.
    state_->buffer.resize(size);
    return ::WinHttpReadData(handle_, state_->buffer.data(), size, nullptr);
}

const std::vector<char>& AsyncRequest::buffer() const {
    return state_->buffer;
}

bool AsyncRequest::wait(Clock::time_point deadline) {
    // After a false result the step may still be running, and completion() does not describe it.
    return ::WaitForSingleObject(state_->step_done, milliseconds_until(deadline)) == WAIT_OBJECT_0;
}

const AsyncRequest::Completion& AsyncRequest::completion() const {
    return state_->completion;
}

DWORD AsyncRequest::secure_flags() const {
    return state_->secure_flags;
}

void CALLBACK AsyncRequest::on_status(HINTERNET, DWORD_PTR context, DWORD status, void* info,
                                      DWORD length) {
    auto* state = reinterpret_cast<State*>(context);
    if (!state)
        return;
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
        // Stored without a signal: the request error that follows ends the step.
        state->secure_flags = *static_cast<DWORD*>(info);
        break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        state->complete({});
        break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
        state->complete({.size = *static_cast<DWORD*>(info)});
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        // For a read the count comes in length, not through info; 0 marks the end of the body.
        state->complete({.size = length});
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        state->complete({.error = static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError});
        break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
        // The last notice for the handle.
        ::SetEvent(state->closed);
        // Must follow the signal, as this may delete the state together with its events.
        state->release();
        break;
    default:
        break;
    }
}

} // namespace http::winhttp
