#pragma once

#include <string>
#include <string_view>

// WinHTTP takes and gives its texts in UTF-16, as wchar_t.
namespace http::winhttp {

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

} // namespace http::winhttp
