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

// A daemon writes swaps in one form, which is taken without the token-by-token reading.
error::Result<void> json::Read<api::Swap>::read(Reader& reader, api::Swap& out) {
    constexpr std::string_view keys[] = {"id", "state"};
    std::string_view values[2];
    if (TRY(reader.take_plain_strings(keys, values))) {
        out.id.assign(values[0]);
        out.state.assign(values[1]);
        return {};
    }
    return read_described(reader, schema_of<api::Swap>(), out);
}
