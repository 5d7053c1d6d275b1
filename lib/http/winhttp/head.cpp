#include "http/winhttp/head.h"

#include "http/failures.h"
#include "http/framing.h"
#include "http/winhttp/winhttp_failure.h"

#include <charconv>
#include <windows.h>
#include <winhttp.h>

namespace http::winhttp {
namespace {

struct VersionRow {
    std::string_view version;
    Protocol protocol;
};

constexpr VersionRow versions[] = {
    {"HTTP/1.1", Protocol::Http1_1},
    {"HTTP/2", Protocol::Http2},
    {"HTTP/2.0", Protocol::Http2},
};

Protocol protocol_of(std::string_view version) {
    for (const auto& row : versions)
        if (row.version == version)
            return row.protocol;
    return Protocol::Other;
}

std::string_view next_line(std::string_view& rest) {
    auto end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    return line;
}

// "HTTP/1.1 200 OK": the version and the code.
error::Result<Head> read_status_line(std::string_view line) {
    auto space = line.find(' ');
    Head head;
    if (space != std::string_view::npos) {
        head.protocol = protocol_of(line.substr(0, space));
        auto rest = line.substr(space + 1);
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), head.status);
        std::size_t digits = std::size_t(end - rest.data());
        if (ec == std::errc() && digits == 3 && (rest.size() == 3 || rest[3] == ' '))
            return head;
    }
    return std::unexpected(failures::send_request("invalid status line"));
}

} // namespace

error::Result<Head> read_head(std::string_view raw) {
    if (raw.size() > max_head_size)
        return std::unexpected(
            failures::send_request(error_text(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW)));
    Head head = TRY(read_status_line(next_line(raw)));
    Framing framing;
    while (!raw.empty()) {
        std::string_view line = next_line(raw);
        if (line.empty())
            continue;
        // A line without a name is no header: a head cut short, or not HTTP at all.
        if (line.find(':') == std::string_view::npos)
            return std::unexpected(failures::send_request("invalid header line"));
        TRY(framing.take(line));
    }
    head.length = framing.length();
    return head;
}

bool connection_reusable_after(long status) {
    return status != 101;
}

} // namespace http::winhttp
