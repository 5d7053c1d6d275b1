/*
 * Checks how describe and error_text word failures, comparing whole errors, message and causes
 * together. Expected texts that depend on the system are fetched through error_text or the console
 * functions, so the tests hold whether Windows or the program's table supplies the wording. The
 * fixed phrases are spelled out, since they must not vary.
 */
#include "http/winhttp/winhttp_failure.h"

#include "console/console.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winhttp.h>

namespace {

using error::Error;
using http::winhttp::describe;
using http::winhttp::error_text;
using http::winhttp::WinHttpFailure;

// Runs describe over codes with a row, one without, and failures that carry an os_error or a
// ready-made error.
TEST(WinHttpFailure, EachCodeFindsItsRow) {
    // The two sources differ on purpose: a refused connection is shown with its number, a
    // resolver's failure by its text alone.
    const std::string refused = console::system_error_text(WSAECONNREFUSED);
    const std::string no_host = console::system_message(WSAHOST_NOT_FOUND);
    struct Case {
        WinHttpFailure failure;
        Error expected;
    };
    // Lost connections and timeouts expect fixed wording with no text from the code.
    // ERROR_NOT_ENOUGH_MEMORY has no row and so shows the default kind, and the last case pairs a
    // ready-made error with a timeout code to prove that the code is then ignored.
    const Case cases[] = {
        {{.code = ERROR_WINHTTP_CANNOT_CONNECT, .os_error = WSAECONNREFUSED},
         {"client error (Connect)", {"tcp connect error", refused}}},
        {{.code = ERROR_WINHTTP_CANNOT_CONNECT},
         {"client error (Connect)",
          {"tcp connect error", error_text(ERROR_WINHTTP_CANNOT_CONNECT)}}},
        {{.code = ERROR_WINHTTP_NAME_NOT_RESOLVED, .os_error = WSAHOST_NOT_FOUND},
         {"client error (Connect)", {"dns error", no_host}}},
        {{.code = ERROR_WINHTTP_NAME_NOT_RESOLVED},
         {"client error (Connect)", {"dns error", error_text(ERROR_WINHTTP_NAME_NOT_RESOLVED)}}},
        {{.code = ERROR_WINHTTP_SECURE_CHANNEL_ERROR},
         {"client error (Connect)", {error_text(ERROR_WINHTTP_SECURE_CHANNEL_ERROR)}}},
        {{.code = ERROR_WINHTTP_SECURE_INVALID_CA},
         {"client error (Connect)", {error_text(ERROR_WINHTTP_SECURE_INVALID_CA)}}},
        {{.code = ERROR_WINHTTP_CONNECTION_ERROR},
         {"client error (SendRequest)", {"connection closed before message completed"}}},
        {{.code = WSAECONNRESET},
         {"client error (SendRequest)", {"connection closed before message completed"}}},
        {{.code = WSAECONNABORTED},
         {"client error (SendRequest)", {"connection closed before message completed"}}},
        {{.code = ERROR_WINHTTP_TIMEOUT}, {"Request timeout", {}}},
        {{.code = ERROR_WINHTTP_INVALID_SERVER_RESPONSE},
         {"client error (SendRequest)", {error_text(ERROR_WINHTTP_INVALID_SERVER_RESPONSE)}}},
        {{.code = ERROR_NOT_ENOUGH_MEMORY},
         {"client error (SendRequest)", {console::system_error_text(ERROR_NOT_ENOUGH_MEMORY)}}},
        {{.error = Error{"Malformed request", {}}, .code = ERROR_WINHTTP_TIMEOUT},
         {"Malformed request", {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(c.failure), c.expected) << c.failure.code;
}

// The details that come before a TLS failure follow its description, most telling first.
TEST(WinHttpFailure, TlsFailureNamesWhatWasWrongWithTheCertificate) {
    // Joining the flags with | loses the order they are written in, so the order expected below
    // can come only from the table in describe's file.
    auto e = describe({.code = ERROR_WINHTTP_SECURE_FAILURE,
                       .secure_flags = WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID |
                                       WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA});
    EXPECT_EQ(e, (Error{"client error (Connect)",
                        {error_text(ERROR_WINHTTP_SECURE_FAILURE),
                         "the certificate was issued by an unknown or untrusted authority",
                         "the certificate does not name the host"}}));
}

TEST(WinHttpFailure, EveryWinHttpCodeHasAText) {
    for (DWORD code : {ERROR_WINHTTP_CANNOT_CONNECT, ERROR_WINHTTP_NAME_NOT_RESOLVED,
                       ERROR_WINHTTP_SECURE_FAILURE, ERROR_WINHTTP_SECURE_CHANNEL_ERROR,
                       ERROR_WINHTTP_CONNECTION_ERROR, ERROR_WINHTTP_TIMEOUT,
                       ERROR_WINHTTP_INVALID_SERVER_RESPONSE, ERROR_WINHTTP_INVALID_OPTION}) {
        // Whichever source supplies the text, it must be a single line.
        std::string text = error_text(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << code;
        // Catches a WinHTTP code that was worded as a system error.
        EXPECT_EQ(text.find("os error"), std::string::npos) << code << ": " << text;
    }
    // 12999 is the last code in WinHTTP's range and has no row, so it reaches the fallback that
    // writes the number.
    EXPECT_EQ(error_text(12999), "WinHTTP error 12999");
}

} // namespace
