#include "http/failures.h"

#include "http/exchange.h"

namespace http::failures {
namespace {

constexpr std::string_view connect_kind = "client error (Connect)";
constexpr std::string_view send_kind = "client error (SendRequest)";

error::Error make(std::string_view message, std::vector<std::string> causes = {}) {
    return error::Error{std::string(message), std::move(causes)};
}

} // namespace

error::Error tcp_connect(std::string system_text) {
    return make(connect_kind, {"tcp connect error", std::move(system_text)});
}

error::Error dns(std::string resolver_text) {
    return make(connect_kind, {"dns error", std::move(resolver_text)});
}

error::Error tls(std::string description) {
    return make(connect_kind, {std::move(description)});
}

error::Error connection_lost() {
    return make(send_kind, {"connection closed before message completed"});
}

error::Error send_request(std::string description) {
    return make(send_kind, {std::move(description)});
}

error::Error timeout() {
    return make("Request timeout");
}

error::Error too_big() {
    return make(http::too_big);
}

} // namespace http::failures
