#include "api/records.h"

#include "api/schemas.h"

namespace api {

std::string_view name(RendezvousConnectionStatus status) {
    return json::variant_name(status);
}

std::string_view name(RendezvousRegistrationStatus status) {
    return json::variant_name(status);
}

} // namespace api
