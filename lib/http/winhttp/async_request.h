#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>
#include <winhttp.h>

namespace http::winhttp {

// A WinHTTP request handle in asynchronous mode, driven one step at a time by the thread
// that waits for it: that thread begins a step (WinHttpSendRequest, WinHttpReadData, ...),
// then waits for WinHTTP's notice that it completed, or for a deadline. A synchronous call
// could not be interrupted at the deadline; closing an asynchronous handle ends whatever it
// was doing.
//
// What WinHTTP may still touch after the handle is closed (the events, the request body, the
// read buffer) lives until its last notice, so that closing never has to wait for it: a
// step that Wine's WinHTTP cannot interrupt would otherwise hold the call past its limit.
class AsyncRequest {
public:
    using Clock = std::chrono::steady_clock;

    struct Completion {
        DWORD error = 0; // of the step, 0 when it succeeded
        DWORD size = 0;  // bytes available, or bytes read
    };

    explicit AsyncRequest(std::string body);
    // Closes the handle, waiting for WinHTTP to be done with it until the wait deadline.
    ~AsyncRequest();
    AsyncRequest(const AsyncRequest&) = delete;
    AsyncRequest& operator=(const AsyncRequest&) = delete;

    // Opens a POST to `path` under the connection handle; 0 or the error.
    DWORD open(HINTERNET connection, const wchar_t* path, bool tls);
    HINTERNET handle() const { return handle_; }

    // Begins sending the request with these header lines (CRLF after each) and the body.
    BOOL send(std::wstring headers);
    // Begins reading up to `size` bytes of the body into buffer().
    BOOL read(DWORD size);
    const std::vector<char>& buffer() const;

    // Waits for the step begun last; false when the deadline came first.
    bool wait(Clock::time_point deadline);
    const Completion& completion() const;
    // The details of a failed TLS handshake (WINHTTP_CALLBACK_STATUS_FLAG_*).
    DWORD secure_flags() const;
    // How long closing waits for WinHTTP's last notice; by default not at all.
    void wait_for_closing_until(Clock::time_point until) { close_wait_ = until; }

    struct State;

private:
    static void CALLBACK on_status(HINTERNET, DWORD_PTR context, DWORD status, void* info,
                                   DWORD length);

    State* state_;
    HINTERNET handle_ = nullptr;
    bool notices_set_ = false; // WinHTTP holds a share of the state until its last notice
    Clock::time_point close_wait_{};
};

} // namespace http::winhttp
