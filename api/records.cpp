/*
 * Takes enumerator names from the JSON schemas, so there is one list of them, and reads a swap in
 * one step where its form allows.
 */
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

error::Result<void> json::Read<api::Swap>::read(Reader& reader, api::Swap& out) {
    // Views of the reader's text, copied into `out` on success.
    std::string_view values[api::PlainSwap::size];
    if (TRY(reader.take_plain_strings(api::PlainSwap{}, values))) {
        out.id.assign(values[0]);
        out.state.assign(values[1]);
        return {};
    }
    // Relies on a refused quick attempt leaving the element unread.
    return read_described(reader, schema_of<api::Swap>(), out);
}
