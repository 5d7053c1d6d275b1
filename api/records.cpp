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
    constexpr std::string_view open = R"({"id":")";
    constexpr std::string_view middle = R"(","state":")";
    constexpr std::string_view close = R"("})";
    if (TRY(reader.peek()) == TokenKind::ObjectBegin && reader.depth() < Reader::max_depth) {
        std::string_view rest = reader.rest();
        if (rest.starts_with(open)) {
            std::string_view id = rest.substr(open.size());
            id = id.substr(0, plain_string_length(id));
            std::string_view after_id = rest.substr(open.size() + id.size());
            if (after_id.starts_with(middle)) {
                std::string_view state = after_id.substr(middle.size());
                state = state.substr(0, plain_string_length(state));
                if (after_id.substr(middle.size() + state.size()).starts_with(close)) {
                    out.id.assign(id);
                    out.state.assign(state);
                    reader.take_value(open.size() + id.size() + middle.size() + state.size() +
                                      close.size());
                    return {};
                }
            }
        }
    }
    return read_described(reader, schema_of<api::Swap>(), out);
}
