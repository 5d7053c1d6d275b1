/*
 * Closes a WinHTTP handle when its owning unique_ptr drops it.
 */
#include "http/winhttp/handle.h"

#include <windows.h>
#include <winhttp.h>

namespace http::winhttp {

void CloseInternetHandle::operator()(void* handle) const {
    ::WinHttpCloseHandle(handle);
}

} // namespace http::winhttp
