/*
 * Table-driven checks of what read_head takes from raw response heads and what it refuses, and of
 * which statuses leave a connection usable. One table holds heads that parse, with the values
 * expected from them, another holds broken heads with the exact cause each must report. The size
 * limit is tested with heads built to a given byte count. Neither a connection nor a server is
 * involved: the heads are plain strings.
 */
#include "http/winhttp/head.h"

#include "http/winhttp/winhttp_failure.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winhttp.h>

namespace {

using http::Protocol;

TEST(Head, StatusProtocolAndLength) {
    struct Case {
        std::string_view raw;
        long status;
        Protocol protocol;
        std::optional<std::uint64_t> length;
    };
    // Forms that must pass: a status line with no reason phrase or an empty one, the same length
    // given twice (5 and 5 count as one 5), a last line without its CRLF, and a field name using
    // the punctuation a token allows. HTTP/1.0 maps to Protocol::Other, and a head without
    // Content-Length gives nullopt, which differs from the announced 0 of the third row.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\nContent-Type: application/json\r\n\r\n", 200,
         Protocol::Http1_1, 12},
        {"HTTP/1.1 204 No Content\r\n\r\n", 204, Protocol::Http1_1, std::nullopt},
        {"HTTP/2 200\r\ncontent-length: 0\r\n\r\n", 200, Protocol::Http2, 0},
        {"HTTP/2.0 301 \r\nlocation: /\r\n\r\n", 301, Protocol::Http2, std::nullopt},
        {"HTTP/1.0 500 Oops\r\nTransfer-Encoding: chunked\r\n\r\n", 500, Protocol::Other,
         std::nullopt},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", 200,
         Protocol::Http1_1, 5},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5", 200, Protocol::Http1_1, 5},
        {"HTTP/1.1 999 X\r\nX-Marks!#$%&'*+.^_`|~09: a b:c\r\n\r\n", 999, Protocol::Http1_1,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        auto head = http::winhttp::read_head(c.raw);
        // The streamed cause is evaluated only when the assertion fails, so error() is not touched
        // on a head that was read. ASSERT rather than EXPECT, since the lines below dereference
        // the result.
        ASSERT_TRUE(head) << head.error().causes.at(0);
        EXPECT_EQ(head->status, c.status);
        EXPECT_EQ(head->protocol, c.protocol);
        EXPECT_EQ(head->length, c.length);
    }
}

TEST(Head, AmbiguousOrBrokenHeadIsRefused) {
    struct Case {
        std::string_view raw;
        std::string_view cause;
    };
    // Status 099 is refused here while 999 passes above, so three digits alone are not enough. The
    // row with length 80 must report its bad header line, although the length before it is valid.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n",
         "conflicting Content-Length headers"},
        // A rejected status is no excuse: the connection is as unreadable.
        {"HTTP/1.1 500 Error\r\nContent-Length: 7\r\nContent-Length: 0\r\n\r\n",
         "conflicting Content-Length headers"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0x10\r\n\r\n", "invalid Content-Length header"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n",
         "Content-Length together with Transfer-Encoding"},
        {"HTTP/1.1 200 OK\r\nContent-Le\r\n\r\n", "invalid header line"},
        // Where Wine's WinHTTP stopped reading the head: what followed came as the body.
        {"HTTP/1.1 200 OK\r\nContent-Length: 80\r\nA B: c", "invalid header line"},
        {"HTTP/1.1 200 OK\r\nA/B: c", "invalid header line"},
        {"HTTP/1.1 200 OK\r\n\tfolded: c", "invalid header line"},
        {"HTTP/1.1 200 OK\r\n: c\r\n\r\n", "invalid header line"},
        {"HTTP/1.1 200 OK\r\nX\x7f: c\r\n\r\n", "invalid header line"},
        // Not HTTP's status line, though WinHTTP read a status out of each.
        {"ICY 200 OK\r\nContent-Length: 2\r\n\r\n", "invalid status line"},
        {"http/1.1 200 OK\r\n\r\n", "invalid status line"},
        {"HTTP/1.2 200 OK\r\n\r\n", "invalid status line"},
        {"HTTP/1.1 099 X\r\n\r\n", "invalid status line"},
        {"HTTP/1.1 -99 X\r\n\r\n", "invalid status line"},
        {"HTTP/1.1 2000 OK\r\n\r\n", "invalid status line"},
        {"HTTP/1.1\r\n\r\n", "invalid status line"},
        {"", "invalid status line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        auto head = http::winhttp::read_head(c.raw);
        ASSERT_FALSE(head);
        // The whole error is compared, so the message must match and the cause must be the only
        // one in the list.
        EXPECT_EQ(head.error(),
                  (error::Error{"client error (SendRequest)", {std::string(c.cause)}}));
    }
}

// Counted in bytes of the whole head, its last line end included.
TEST(Head, AHeadAboveTheLimitIsRefused) {
    // The start takes 24 bytes and the end 4, so a head of 307200 bytes gets 307172 bytes of
    // padding. A size under 28 would wrap around in the unsigned subtraction.
    const std::string start = "HTTP/1.1 200 OK\r\nX-Pad: ";
    const std::string end = "\r\n\r\n";
    auto head_of = [&](std::size_t size) {
        return start + std::string(size - start.size() - end.size(), 'p') + end;
    };
    // The limit is inclusive: a head of exactly max_head_size bytes is still read, and the loop
    // below begins one byte above it.
    EXPECT_TRUE(http::winhttp::read_head(head_of(http::winhttp::max_head_size)));
    for (std::size_t size : {http::winhttp::max_head_size + 1, std::size_t(1) << 20}) {
        SCOPED_TRACE(size);
        auto head = http::winhttp::read_head(head_of(size));
        ASSERT_FALSE(head);
        // The cause is built from WinHTTP's own code, so a head refused here reads the same as one
        // that WinHTTP refuses itself.
        EXPECT_EQ(head.error(),
                  (error::Error{"client error (SendRequest)",
                                {http::winhttp::error_text(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW)}}));
    }
}

TEST(Head, OnlySwitchingProtocolsSpoilsTheConnection) {
    // Error statuses such as 404 and 500 count as reusable: it is the protocol after the answer
    // that matters, not whether the request succeeded.
    EXPECT_FALSE(http::winhttp::connection_reusable_after(101));
    for (long status : {200, 204, 301, 404, 500})
        EXPECT_TRUE(http::winhttp::connection_reusable_after(status)) << status;
}

} // namespace
