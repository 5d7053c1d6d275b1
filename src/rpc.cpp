#include "rpc.h"

error::Result<jsonrpc::Client> make_client(std::string_view url, http::Runtime& runtime) {
    jsonrpc::ClientSettings settings;
    settings.max_request_body = 10'485'760;
    settings.max_response_body = 10'485'760;
    settings.time_limit = std::chrono::seconds(60);
    settings.idle_limit = std::chrono::seconds(90);
    return jsonrpc::Client::create(url, runtime, settings);
}
