/*
 * Turns what a failed exchange left behind into the error::Error that the program shows. describe
 * hands back a ready-made error as it is; otherwise it finds the code's kind in a table, gathers
 * the texts that fit that kind and gives both to failures::make. error_text words a single code:
 * one in WinHTTP's range is sought in winhttp.dll's messages, then in the same table, and last
 * written as a bare number, while other codes go to the console's system texts. Nothing is kept
 * between calls.
 */
#include "http/winhttp/winhttp_failure.h"

#include "console/console.h"
#include "http/failures.h"
#include "http/winhttp/wide.h"

#include <algorithm>
#include <string_view>
#include <vector>
#include <windows.h>
#include <winhttp.h>

namespace http::winhttp {
namespace {

using failures::Kind;

// Only winhttp_text reads the text, and it is reached only for codes in WinHTTP's own range. That
// is why the two socket errors in the table can leave theirs empty.
struct CodeRow {
    DWORD code;
    Kind kind;
    // For when Windows has no text of its own for the code.
    std::string_view text;
};

// row_of searches from the front, so of two rows with the same code the first would win. A code
// without a row is described as Kind::Other too, so the rows of that kind serve only to supply a
// fallback text.
constexpr CodeRow rows[] = {
    {ERROR_WINHTTP_CANNOT_CONNECT, Kind::TcpConnect,
     "A connection with the server could not be established"},
    {ERROR_WINHTTP_NAME_NOT_RESOLVED, Kind::Dns,
     "The server name or address could not be resolved"},
    {ERROR_WINHTTP_SECURE_FAILURE, Kind::Tls, "A security error occurred"},
    {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, Kind::Tls,
     "An error occurred in the secure channel support"},
    {ERROR_WINHTTP_SECURE_INVALID_CA, Kind::Tls,
     "The certificate was issued by an authority that is not trusted"},
    {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, Kind::Tls, "The certificate does not name the host"},
    {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, Kind::Tls,
     "The certificate has expired or is not yet valid"},
    {ERROR_WINHTTP_SECURE_INVALID_CERT, Kind::Tls, "The certificate is invalid"},
    {ERROR_WINHTTP_SECURE_CERT_REVOKED, Kind::Tls, "The certificate has been revoked"},
    {ERROR_WINHTTP_SECURE_CERT_REV_FAILED, Kind::Tls,
     "The revocation of the certificate could not be checked"},
    {ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE, Kind::Tls, "The certificate is not meant for this use"},
    {ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, Kind::Tls, "The server asks for a client certificate"},
    {ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY, Kind::Tls,
     "The client certificate has no private key"},
    {ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY, Kind::Tls,
     "The client certificate's private key cannot be used"},
    {ERROR_WINHTTP_CONNECTION_ERROR, Kind::ConnectionLost,
     "The connection with the server was terminated abnormally"},
    // Windows' WinHTTP reports a connection reset or aborted as the code above; Wine's passes
    // the socket's error on.
    {WSAECONNRESET, Kind::ConnectionLost, ""},
    {WSAECONNABORTED, Kind::ConnectionLost, ""},
    {ERROR_WINHTTP_TIMEOUT, Kind::Timeout, "The operation timed out"},
    {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, Kind::Other, "The server response could not be parsed"},
    {ERROR_WINHTTP_HEADER_SIZE_OVERFLOW, Kind::Other, "The server's header was too large"},
    {ERROR_WINHTTP_CHUNKED_ENCODING_HEADER_SIZE_OVERFLOW, Kind::Other,
     "A chunk's header was too large"},
    {ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW, Kind::Other,
     "The previous response was too large to skip"},
    {ERROR_WINHTTP_OPERATION_CANCELLED, Kind::Other, "The operation was canceled"},
    {ERROR_WINHTTP_OUT_OF_HANDLES, Kind::Other, "No more handles could be made"},
    {ERROR_WINHTTP_INTERNAL_ERROR, Kind::Other, "An internal error occurred in WinHTTP"},
    {ERROR_WINHTTP_INVALID_URL, Kind::Other, "The URL is invalid"},
    {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, Kind::Other, "The URL's scheme is not supported"},
    {ERROR_WINHTTP_INVALID_OPTION, Kind::Other, "An invalid option was requested"},
    {ERROR_WINHTTP_OPTION_NOT_SETTABLE, Kind::Other, "The option cannot be set"},
    {ERROR_WINHTTP_SHUTDOWN, Kind::Other, "WinHTTP has been shut down"},
    {ERROR_WINHTTP_INCORRECT_HANDLE_TYPE, Kind::Other,
     "The handle is of the wrong type for this operation"},
    {ERROR_WINHTTP_INCORRECT_HANDLE_STATE, Kind::Other,
     "The handle is in the wrong state for this operation"},
    {ERROR_WINHTTP_RESEND_REQUEST, Kind::Other, "The request must be sent again"},
    {ERROR_WINHTTP_REDIRECT_FAILED, Kind::Other, "The redirection failed"},
    {ERROR_WINHTTP_HEADER_NOT_FOUND, Kind::Other, "The header was not found"},
    {ERROR_WINHTTP_HTTP_PROTOCOL_MISMATCH, Kind::Other,
     "The server does not speak the HTTP version required"},
};

// The TLS failure's details, from the notice that comes before it.
struct FlagText {
    // A single bit of WinHttpFailure::secure_flags, in which several may be set at once.
    DWORD flag;
    std::string_view text;
};

// The details are listed in the order of these rows, since the flags themselves have none: an
// untrusted authority comes before a wrong host name.
constexpr FlagText flag_texts[] = {
    {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA,
     "the certificate was issued by an unknown or untrusted authority"},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, "the certificate does not name the host"},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID,
     "the certificate has expired or is not yet valid"},
    {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, "the certificate is invalid"},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, "the certificate has been revoked"},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED,
     "the certificate's revocation could not be checked"},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE, "the certificate is not meant for a server"},
    {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, "the secure channel reported an error"},
};

// Null means that the code has no row. Otherwise the pointer leads into the constant table and
// stays valid for the whole run.
const CodeRow* row_of(DWORD code) {
    auto found = std::find_if(std::begin(rows), std::end(rows),
                              [&](const CodeRow& r) { return r.code == code; });
    return found == std::end(rows) ? nullptr : found;
}

// The range that WinHTTP shares with the older WinINet; system errors lie outside it.
bool winhttp_code(DWORD code) {
    // WINHTTP_ERROR_BASE is 12000, so 12000 to 12999 belong to WinHTTP, while WSAECONNRESET,
    // 10054, counts as a system error.
    return code >= WINHTTP_ERROR_BASE && code < WINHTTP_ERROR_BASE + 1000;
}

// WinHTTP's texts are in its own module's message table (which Wine's lacks).
std::string windows_text(DWORD code) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores the address of a buffer it allocates
    // here, hence the cast of a pointer to a pointer. No arguments are passed, so
    // FORMAT_MESSAGE_IGNORE_INSERTS is needed to leave placeholders such as %1 as they stand.
    wchar_t* text = nullptr;
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    ::GetModuleHandleW(L"winhttp.dll"), code, 0,
                                    reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When no message is found the length is 0 and the pointer still null. The view is then empty,
    // and so is the result, which winhttp_text takes as a sign to look elsewhere.
    std::wstring_view found(text ? text : L"", length);
    // Message-table texts commonly end in a line break, which would split an error meant for one
    // line: "timed out\r\n" becomes "timed out".
    while (!found.empty() &&
           (found.back() == L'\n' || found.back() == L'\r' || found.back() == L' '))
        found.remove_suffix(1);
    // The view points into the buffer, so the text must be copied out before LocalFree releases
    // it.
    std::string utf8 = narrow(found);
    ::LocalFree(text);
    return utf8;
}

// Tries the system's wording first, then the table's, so the result is empty only if a row in
// WinHTTP's range had an empty text.
std::string winhttp_text(DWORD code) {
    if (std::string text = windows_text(code); !text.empty())
        return text;
    if (const CodeRow* row = row_of(code))
        return std::string(row->text);
    return "WinHTTP error " + std::to_string(code);
}

// The socket's or the resolver's own account, when repeating the failed step found one: a
// socket's error carries its number, a resolver's reason is its text alone, as the resolver
// words it. WinHTTP's own account otherwise; a TLS failure's details follow it.
std::vector<std::string> texts_of(const WinHttpFailure& failure, Kind kind) {
    // With os_error set, its text stands alone: neither WinHTTP's account nor the TLS details are
    // added.
    if (failure.os_error)
        return {kind == Kind::Dns ? console::system_message(failure.os_error)
                                  : console::system_error_text(failure.os_error)};
    // The code's own text comes first, so a TLS failure with two flags set yields three texts.
    std::vector<std::string> texts{error_text(failure.code)};
    if (kind == Kind::Tls)
        for (const auto& [flag, text] : flag_texts)
            if (failure.secure_flags & flag)
                texts.emplace_back(text);
    return texts;
}

} // namespace

std::string error_text(std::uint32_t code) {
    return winhttp_code(code) ? winhttp_text(code) : console::system_error_text(int(code));
}

// A ready-made error wins even when the code has a row. For code 12029 (cannot connect) with
// os_error 10061 (connection refused), the row gives Kind::TcpConnect and texts_of gives the
// socket's text with its number, without WinHTTP's own wording.
error::Error describe(const WinHttpFailure& failure) {
    if (failure.error)
        return *failure.error;
    const CodeRow* row = row_of(failure.code);
    Kind kind = row ? row->kind : Kind::Other;
    return failures::make(kind, texts_of(failure, kind));
}

} // namespace http::winhttp
