/*
 * Converts between UTF-8 and the wide strings WinHTTP uses, going through char16_t strings copied
 * one code unit at a time.
 */
#include "http/winhttp/wide.h"

#include "unicode/utf16.h"

namespace http::winhttp {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring wide(std::string_view utf8) {
    std::u16string converted = unicode::utf8_to_utf16(utf8);
    return std::wstring(converted.begin(), converted.end());
}

std::string narrow(std::wstring_view utf16) {
    return unicode::utf16_to_utf8(std::u16string(utf16.begin(), utf16.end()));
}

} // namespace http::winhttp
