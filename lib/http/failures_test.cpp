/*
 * Checks the whole error, message and causes in order, that each kind makes from given texts.
 * ConnectionLost and Timeout are given a text that must not reach the causes.
 */
#include "http/failures.h"

#include <gtest/gtest.h>

namespace {

using error::Error;
using http::failures::Kind;
using http::failures::make;

// Every backend reports through these forms, so the kinds' texts are the same on each platform.
TEST(Failures, EachKindHasItsForm) {
    struct Case {
        Kind kind;
        std::vector<std::string> texts;
        Error expected;
    };
    // Tls has no fixed first cause, so its two texts must come out alone and in the order given;
    // Dns puts "dns error" before its one text.
    const Case cases[] = {
        {Kind::TcpConnect,
         {"Connection refused (os error 111)"},
         {"client error (Connect)", {"tcp connect error", "Connection refused (os error 111)"}}},
        {Kind::Dns,
         {"Name or service not known"},
         {"client error (Connect)", {"dns error", "Name or service not known"}}},
        {Kind::Tls,
         {"A security error occurred", "the certificate does not name the host"},
         {"client error (Connect)",
          {"A security error occurred", "the certificate does not name the host"}}},
        {Kind::ConnectionLost,
         {"Connection reset by peer"},
         {"client error (SendRequest)", {"connection closed before message completed"}}},
        {Kind::Timeout, {"Operation timed out after 1000 ms"}, {"Request timeout", {}}},
        {Kind::TooBig, {}, {"The HTTP message was too big", {}}},
        {Kind::Other,
         {"invalid status line"},
         {"client error (SendRequest)", {"invalid status line"}}},
    };
    // The message labels a failing case in the output; make takes its texts by value, so those of
    // the const case are copied.
    for (const auto& c : cases)
        EXPECT_EQ(make(c.kind, c.texts), c.expected) << c.expected.message;
}

} // namespace
