/*
 * Builds the Reply values that tell a peer what to do with a request. The JSON helpers layer on
 * one another: result and rpc_error wrap their value with rpc_body, json adds the status and
 * content type, and respond writes the complete HTTP text. The remaining functions set the fields
 * that select raw bytes, pacing, a generated body, silence or a close. Nothing here does any input
 * or output.
 */
#include "peer/reply.h"

#include <string_view>

namespace peer {
namespace {

struct StatusText {
    int status;
    std::string_view reason;
};

constexpr StatusText reasons[] = {
    {200, "OK"},
    {204, "No Content"},
    {301, "Moved Permanently"},
    {400, "Bad Request"},
    {404, "Not Found"},
    {500, "Internal Server Error"},
    {503, "Service Unavailable"},
};

std::string_view reason_of(int status) {
    for (const auto& r : reasons)
        if (r.status == status)
            return r.reason;
    // An unlisted status still gets a reason, so 418 gives "HTTP/1.1 418 Status".
    return "Status";
}

// Escapes quotes and backslashes, so a"b becomes "a\"b". Other characters pass unchanged, so
// `text` must hold no control characters if the result is to be valid JSON.
void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

// The id and the value go in as raw JSON: id 7, member result and value [1] give
// {"jsonrpc":"2.0","id":7,"result":[1]}.
std::string rpc_body(std::string_view id_json, std::string_view member, std::string_view value) {
    std::string body = R"({"jsonrpc":"2.0","id":)";
    body += id_json;
    body += ",\"";
    body += member;
    body += "\":";
    body += value;
    body += '}';
    return body;
}

} // namespace

Reply respond(int status, std::string_view content_type, std::string_view body) {
    Reply reply;
    reply.bytes = "HTTP/1.1 " + std::to_string(status) + ' ';
    reply.bytes += reason_of(status);
    reply.bytes += "\r\n";
    // An empty content type leaves the header out altogether.
    if (!content_type.empty()) {
        reply.bytes += "Content-Type: ";
        reply.bytes += content_type;
        reply.bytes += "\r\n";
    }
    reply.bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    reply.bytes += body;
    return reply;
}

Reply json(std::string_view body) {
    return respond(200, "application/json", body);
}

Reply result(std::string_view id_json, std::string_view result_json) {
    return json(rpc_body(id_json, "result", result_json));
}

Reply rpc_error(std::string_view id_json, std::int32_t code, std::string_view message,
                std::optional<std::string_view> data_json) {
    std::string object = "{\"code\":" + std::to_string(code) + ",\"message\":";
    append_json_string(object, message);
    if (data_json) {
        object += ",\"data\":";
        object += *data_json;
    }
    object += '}';
    return json(rpc_body(id_json, "error", object));
}

Reply raw(std::string bytes, bool close_after) {
    Reply reply;
    reply.bytes = std::move(bytes);
    reply.close_after = close_after;
    return reply;
}

Reply drip(std::string bytes, std::size_t piece, std::chrono::milliseconds pause) {
    Reply reply = raw(std::move(bytes));
    reply.piece = piece;
    reply.pause = pause;
    return reply;
}

Reply growing(std::size_t body_size) {
    Reply reply;
    reply.kind = Reply::Kind::Chunked;
    reply.body_size = body_size;
    // The body is generated while sending, so `bytes` stays empty.
    reply.close_after = true;
    return reply;
}

Reply silence() {
    Reply reply;
    reply.kind = Reply::Kind::Silence;
    return reply;
}

Reply close() {
    Reply reply;
    reply.kind = Reply::Kind::Close;
    return reply;
}

} // namespace peer
