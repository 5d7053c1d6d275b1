#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace peer {

// What the peer does with one request. Build values with the functions below.
struct Reply {
    enum class Kind {
        Bytes,   // write `bytes`, in pieces of `piece` bytes with `pause` between them
        Chunked, // a chunked 200 response whose body grows to `body_size` bytes
        Silence, // never answer; hold the connection until the client drops it
        Close,   // close the connection without answering
    };

    Kind kind = Kind::Bytes;
    std::string bytes;
    std::size_t piece = 0; // 0: all at once
    std::chrono::milliseconds pause{0};
    std::size_t body_size = 0;
    bool close_after = false; // close the connection once the reply is written
};

// A complete response with a Content-Length; the connection stays open.
Reply respond(int status, std::string_view content_type, std::string_view body);
// Status 200, application/json, exactly `body`.
Reply json(std::string_view body);
// A JSON-RPC 2.0 answer holding `result_json` (raw JSON text) under the given identifier.
Reply result(std::string_view id_json, std::string_view result_json);
// A JSON-RPC 2.0 error answer; `data_json` is raw JSON text.
Reply rpc_error(std::string_view id_json, std::int32_t code, std::string_view message,
                std::optional<std::string_view> data_json = std::nullopt);
// Exactly these bytes on the wire: a lying Content-Length, a broken status line, ...
Reply raw(std::string bytes, bool close_after = false);
// `bytes` split into pieces of `piece` bytes, `pause` apart.
Reply drip(std::string bytes, std::size_t piece, std::chrono::milliseconds pause);
// A chunked 200 application/json response: "[" then blanks, `body_size` bytes in all, then "]".
Reply growing(std::size_t body_size);
Reply silence();
Reply close();

} // namespace peer
