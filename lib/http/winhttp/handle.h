#pragma once

#include <memory>

namespace http::winhttp {

struct CloseInternetHandle {
    void operator()(void* handle) const;
};

// A WinHTTP session or connection handle (HINTERNET), closed when dropped. Request handles,
// whose callbacks point at their exchange, are AsyncRequest's.
using Handle = std::unique_ptr<void, CloseInternetHandle>;

} // namespace http::winhttp
