#include "http/winhttp/head.h"

#include "http/failures.h"
#include "http/framing.h"
#include "http/winhttp/winhttp_failure.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <windows.h>
#include <winhttp.h>

namespace http::winhttp {
namespace {

struct VersionRow {
    std::string_view version;
    Protocol protocol;
};

// The versions of HTTP an answer may name, HTTP/2 in the forms WinHTTP writes it.
constexpr VersionRow versions[] = {
    {"HTTP/1.0", Protocol::Other},
    {"HTTP/1.1", Protocol::Http1_1},
    {"HTTP/2", Protocol::Http2},
    {"HTTP/2.0", Protocol::Http2},
};

std::optional<Protocol> protocol_of(std::string_view version) {
    for (const auto& row : versions)
        if (row.version == version)
            return row.protocol;
    return std::nullopt;
}

// RFC 9110's tchar: what a field name is made of.
bool token_character(char c) {
    constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           marks.find(c) != std::string_view::npos;
}

// A line with a field name and a colon. Wine's WinHTTP stops reading the head at a line
// whose name is no token, or that begins with a blank, and hands what follows, the rest of
// the head included, to the program as the body; that line is the last one it shows.
bool header_line(std::string_view line) {
    auto colon = line.find(':');
    return colon != std::string_view::npos && colon > 0 &&
           std::all_of(line.begin(), line.begin() + std::ptrdiff_t(colon), token_character);
}

std::string_view next_line(std::string_view& rest) {
    auto end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    return line;
}

// "HTTP/1.1 200 OK": a version of HTTP's, in its capitals, and a code of three digits from
// 100 on. WinHTTP hands over whatever came in its place.
error::Result<Head> read_status_line(std::string_view line) {
    auto space = line.find(' ');
    Head head;
    auto protocol = protocol_of(line.substr(0, space));
    if (space != std::string_view::npos && protocol) {
        head.protocol = *protocol;
        auto rest = line.substr(space + 1);
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), head.status);
        std::size_t digits = std::size_t(end - rest.data());
        if (ec == std::errc() && digits == 3 && head.status >= 100 &&
            (rest.size() == 3 || rest[3] == ' '))
            return head;
    }
    return std::unexpected(failures::make(failures::Kind::Other, {"invalid status line"}));
}

} // namespace

error::Result<Head> read_head(std::string_view raw) {
    if (raw.size() > max_head_size)
        return std::unexpected(failures::make(failures::Kind::Other,
                                              {error_text(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW)}));
    Head head = TRY(read_status_line(next_line(raw)));
    Framing framing;
    while (!raw.empty()) {
        std::string_view line = next_line(raw);
        if (line.empty())
            continue;
        // The framing's own faults first, in the words they have on every platform. A line
        // without a name is no header: a head cut short, or not HTTP at all.
        TRY(framing.take(line));
        if (!header_line(line))
            return std::unexpected(failures::make(failures::Kind::Other, {"invalid header line"}));
    }
    head.length = framing.length();
    return head;
}

bool connection_reusable_after(long status) {
    return status != 101;
}

} // namespace http::winhttp
