#pragma once

#include "error/error.h"
#include "http/runtime.h"
#include "jsonrpc/client.h"

#include <string_view>

// Builds the one RPC client of the run from the URL text, with the fixed settings of
// jsonrpc::ClientSettings (body sizes, the time limit of a call, the idle limit of a
// connection). Sends nothing.
error::Result<jsonrpc::Client> make_client(std::string_view url, http::Runtime& runtime);

// What the run-time needs to carry the calls to `url`: TLS only for a URL that parses with the
// scheme "https" (any other URL is refused by make_client, or needs none).
http::Runtime::Options runtime_options(std::string_view url);
