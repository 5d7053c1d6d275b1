/*
 * Checks the error that describe makes of hand-built failures, with no transfer run. A row sets
 * the fields that matter and leaves the others at their defaults, so that the rows together show
 * which source of text wins: a ready-made error, the socket's errno, libcurl's detail or libcurl's
 * fixed text for the code.
 */
#include "http/curl/curl_failure.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

using error::Error;

TEST(CurlFailure, EachCodeFindsItsRow) {
    struct Case {
        http::curl::CurlFailure failure;
        Error expected;
    };
    // The first three rows trace a failed connect: errno 111 wins over the detail, 113 needs none,
    // and without an errno the detail is used. The rows for a lost connection expect one fixed
    // text even where libcurl gave "Empty reply from server". CURLE_WEIRD_SERVER_REPLY has no
    // detail and no row in describe's table, so it gets libcurl's own text; the last row's
    // ready-made error hides its CURLE_WRITE_ERROR.
    const Case cases[] = {
        {{.code = CURLE_COULDNT_CONNECT, .os_errno = 111, .detail = "Failed to connect"},
         {"client error (Connect)", {"tcp connect error", "Connection refused (os error 111)"}}},
        {{.code = CURLE_COULDNT_CONNECT, .os_errno = 113},
         {"client error (Connect)", {"tcp connect error", "No route to host (os error 113)"}}},
        {{.code = CURLE_COULDNT_CONNECT, .detail = "Failed to connect to x port 1"},
         {"client error (Connect)", {"tcp connect error", "Failed to connect to x port 1"}}},
        // The program looks host names up itself; libcurl's account is all there is otherwise.
        {{.code = CURLE_COULDNT_RESOLVE_HOST, .detail = "Could not resolve host: x"},
         {"client error (Connect)", {"dns error", "Could not resolve host: x"}}},
        {{.code = CURLE_PEER_FAILED_VERIFICATION,
          .detail = "SSL certificate problem: unable to get local issuer certificate"},
         {"client error (Connect)",
          {"SSL certificate problem: unable to get local issuer certificate"}}},
        {{.code = CURLE_SSL_CONNECT_ERROR, .detail = "OpenSSL SSL_connect: SSL_ERROR_SYSCALL"},
         {"client error (Connect)", {"OpenSSL SSL_connect: SSL_ERROR_SYSCALL"}}},
        {{.code = CURLE_GOT_NOTHING, .detail = "Empty reply from server"},
         {"client error (SendRequest)", {"connection closed before message completed"}}},
        {{.code = CURLE_PARTIAL_FILE},
         {"client error (SendRequest)", {"connection closed before message completed"}}},
        {{.code = CURLE_RECV_ERROR},
         {"client error (SendRequest)", {"connection closed before message completed"}}},
        {{.code = CURLE_SEND_FAIL_REWIND},
         {"client error (SendRequest)", {"connection closed before message completed"}}},
        {{.code = CURLE_HTTP2_STREAM},
         {"client error (SendRequest)", {"connection closed before message completed"}}},
        {{.code = CURLE_OPERATION_TIMEDOUT, .detail = "Operation timed out after 1000 ms"},
         {"Request timeout", {}}},
        {{.code = CURLE_FILESIZE_EXCEEDED}, {"The HTTP message was too big", {}}},
        {{.code = CURLE_UNSUPPORTED_PROTOCOL, .detail = "Received HTTP/0.9 when not allowed"},
         {"client error (SendRequest)", {"Received HTTP/0.9 when not allowed"}}},
        {{.code = CURLE_WEIRD_SERVER_REPLY},
         {"client error (SendRequest)", {"Weird server reply"}}},
        {{.error = Error{"Malformed request", {}}, .code = CURLE_WRITE_ERROR},
         {"Malformed request", {}}},
    };
    // The code printed with a mismatch tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(http::curl::describe(c.failure), c.expected) << c.failure.code;
}

} // namespace
