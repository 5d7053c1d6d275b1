#pragma once

#include "http/body_intake.h"
#include "http/curl/curl_failure.h"
#include "http/exchange.h"
#include "http/framing.h"

#include <chrono>
#include <curl/curl.h>
#include <expected>
#include <optional>
#include <string>

namespace http::curl {

using TransferOutcome = std::expected<Response, CurlFailure>;

// The connection an exchange ran on, as closing it cleanly later needs it.
struct Connection {
    std::string origin; // the server it goes to: scheme, host and port
    curl_socket_t socket = CURL_SOCKET_BAD;
    Protocol protocol = Protocol::Other;
    void* tls = nullptr; // the OpenSSL session (SSL*), for https
};

// The scheme, host and port of `target`, which tell one server from another.
std::string origin_of(const Target& target);

// One exchange: the easy handle and what its callbacks gathered.
struct Transfer {
    explicit Transfer(Request request);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Makes and configures the easy handle, which points back at this transfer, with what
    // is left of the time limit.
    std::expected<CURL*, CurlFailure> prepare();
    // What the exchange came to, once libcurl ended it with `code`.
    TransferOutcome finish(CURLcode code);

    Request request;
    std::chrono::steady_clock::time_point deadline; // where the request's time limit ends
    // The host's addresses as the program looked them up, for libcurl to connect to; empty
    // when the host is an address.
    std::string addresses;
    Connection connection; // noted once the head arrived

    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    CURLU* url = nullptr;             // scheme, host and port, set as parts
    curl_slist* connect_to = nullptr; // where the connection really goes, when not to the URL
    curl_slist* resolved = nullptr;   // the host's addresses, for libcurl's resolve list
    bool host_stood_in = false;       // libcurl refused the host: a stand-in name took its place
    bool request_sent = false;        // libcurl was let send the request once
    long status = 0;                  // the final status, once its line arrived
    bool rejected = false;            // the status is outside 200 to 299: the body is not read
    bool head_ended = false; // the empty line after the final status's header lines arrived
    Framing framing;         // of the final response's head
    std::optional<error::Error> stopped_by; // a callback's own reason for ending it
    Response response;
    BodyIntake intake{request, response};
    char error_text[CURL_ERROR_SIZE] = {};
};

} // namespace http::curl
