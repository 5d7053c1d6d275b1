#pragma once

#include "error/error.h"
#include "http/runtime.h"
#include "jsonrpc/client.h"

// Builds the one RPC client of the run for the endpoint read from the URL text, with the fixed
// settings of jsonrpc::ClientSettings (body sizes, the time limit of a call, the idle limit of a
// connection). Sends nothing.
jsonrpc::Client make_client(jsonrpc::Endpoint endpoint, http::Runtime& runtime);

// What the run-time needs to carry the calls: TLS only for an "https" endpoint. A URL that was
// refused needs none; its failure is reported once the run-time stands.
http::Runtime::Options runtime_options(const error::Result<jsonrpc::Endpoint>& endpoint);
