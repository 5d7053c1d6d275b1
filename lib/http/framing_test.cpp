/*
 * Feeds header lines to a fresh Framing for each case and compares the cause of the first fault
 * and the length held at that point. The tables are grouped by rule: the form of a Content-Length,
 * its clash with Transfer-Encoding, blanks before the colon, and repeated chunked. Lengths
 * expected in failing cases also pin the order in which Framing stores and checks, since a length
 * taken before the fault remains.
 */
#include "http/framing.h"

#include <gtest/gtest.h>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string name;
    std::vector<std::string> lines;
    std::string fault; // the cause; empty when the head is accepted
    // What length() returns after the last line taken; it can be set even when a fault is
    // expected.
    std::optional<std::uint64_t> length = std::nullopt;
};

// Takes the lines up to the first fault: its cause (empty for none) and the length by then.
std::pair<std::string, std::optional<std::uint64_t>>
take_all(const std::vector<std::string>& lines) {
    http::Framing framing;
    for (const auto& line : lines)
        if (auto taken = framing.take(line); !taken) {
            // Framing makes its faults as Kind::Other, so they share this message and carry the
            // cause as their one text.
            EXPECT_EQ(taken.error().message, "client error (SendRequest)");
            EXPECT_EQ(taken.error().causes.size(), 1u);
            return {taken.error().causes.front(), framing.length()};
        }
    return {"", framing.length()};
}

void expect_cases(std::span<const Case> cases) {
    for (const auto& c : cases) {
        // Puts the case's name on its failures, including those raised inside take_all.
        SCOPED_TRACE(c.name);
        auto [fault, length] = take_all(c.lines);
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(length, c.length);
    }
}

TEST(Framing, ContentLengthMustBeOneDecimalNumber) {
    const std::string invalid = "invalid Content-Length header";
    const std::string conflicting = "conflicting Content-Length headers";
    // The length is stored element by element: "5, ,5" keeps 5 from the first element before the
    // empty second one fails, and "5, 6" keeps 5 when 6 conflicts. Values are compared as numbers,
    // so 05 repeats 5. A number past 64 bits is accepted and held at the largest value.
    const Case cases[] = {
        {"plain", {"Content-Length: 5\r\n"}, "", 5},
        {"any case, no blank, leading zeros", {"content-LENGTH:0005\r\n"}, "", 5},
        {"blanks around", {"Content-Length: \t 12 \t\r\n"}, "", 12},
        {"zero", {"Content-Length: 0\r\n"}, "", 0},
        {"none at all", {"Content-Type: application/json\r\n"}, "", std::nullopt},
        {"a similar name", {"Content-Lengths: 5\r\n", "X-Content-Length: 6\r\n"}, "", std::nullopt},
        {"beyond 64 bits",
         {"Content-Length: 99999999999999999999999\r\n"},
         "",
         std::numeric_limits<std::uint64_t>::max()},
        {"repeated", {"Content-Length: 5\r\n", "Content-Length: 5\r\n"}, "", 5},
        {"a list of one value", {"Content-Length: 5, 5,5\r\n"}, "", 5},
        {"repeated as a number", {"Content-Length: 5\r\n", "Content-Length: 05\r\n"}, "", 5},

        {"plus sign", {"Content-Length: +5\r\n"}, invalid},
        {"negative", {"Content-Length: -1\r\n"}, invalid},
        {"hexadecimal", {"Content-Length: 0x10\r\n"}, invalid},
        {"two numbers", {"Content-Length: 5 5\r\n"}, invalid},
        {"empty", {"Content-Length: \r\n"}, invalid},
        {"empty list element", {"Content-Length: 5, ,5\r\n"}, invalid, 5},
        {"trailing comma", {"Content-Length: 5,\r\n"}, invalid, 5},
        {"fraction", {"Content-Length: 5.0\r\n"}, invalid},
        {"bad after good", {"Content-Length: 5\r\n", "Content-Length: 5x\r\n"}, invalid, 5},

        {"last would win", {"Content-Length: 5\r\n", "Content-Length: 6\r\n"}, conflicting, 5},
        {"first would win", {"Content-Length: 6\r\n", "Content-Length: 5\r\n"}, conflicting, 6},
        {"a list of two values", {"Content-Length: 5, 6\r\n"}, conflicting, 5},
        {"zero, then more", {"Content-Length: 0\r\n", "Content-Length: 7\r\n"}, conflicting, 0},
    };
    expect_cases(cases);
}

TEST(Framing, ContentLengthAndTransferEncodingExcludeEachOther) {
    const std::string both = "Content-Length together with Transfer-Encoding";
    // Both orders leave the length at 3: take_length stores the value before it reports the clash,
    // and in the other order it was already there. A gzip coding clashes too, because the
    // Transfer-Encoding line sets its flag before the codings are read.
    const Case cases[] = {
        {"chunked alone", {"Transfer-Encoding: chunked\r\n"}, ""},
        {"chunked, then a length",
         {"Transfer-Encoding: chunked\r\n", "Content-Length: 3\r\n"},
         both,
         3},
        {"a length, then chunked",
         {"Content-Length: 3\r\n", "transfer-encoding: chunked\r\n"},
         both,
         3},
        {"any coding counts", {"Content-Length: 3\r\n", "Transfer-Encoding: gzip\r\n"}, both, 3},
    };
    expect_cases(cases);
}

// One reader drops the blank and takes the framing header, another takes a header of another
// name and frames the body otherwise.
TEST(Framing, NoBlankBetweenAFramingNameAndItsColon) {
    const std::string length = "invalid Content-Length header";
    const std::string coding = "invalid Transfer-Encoding header";
    // The blank is checked before the value is read, so "Content-Length : 5" fails with no length,
    // and a repeat of the same value fails while the earlier 5 stays. The matched field selects
    // the cause.
    const Case cases[] = {
        {"a length", {"Content-Length : 5\r\n"}, length},
        {"a tab, no blank after the colon", {"content-length\t:5\r\n"}, length},
        {"after the same length", {"Content-Length: 5\r\n", "Content-Length  : 5\r\n"}, length, 5},
        {"chunked", {"Transfer-Encoding : chunked\r\n"}, coding},
        {"chunked after a length",
         {"Content-Length: 5\r\n", "TRANSFER-ENCODING\t: chunked\r\n"},
         coding,
         5},
        // Nothing else frames the body.
        {"another name", {"X-Note : chunked\r\n", "Content-Length: 5\r\n"}, "", 5},
        {"a longer name", {"Content-Length-X : 5\r\n"}, "", std::nullopt},
    };
    expect_cases(cases);
}

// Chunked twice would have the body's chunks decoded twice, or once.
TEST(Framing, ChunkedIsAppliedOnce) {
    const std::string twice = "chunked Transfer-Encoding applied twice";
    // A coding counts only when the whole element equals chunked, in any case: in "chunked,gzip ,
    // Chunked" the third element is the second hit, while chunkedx is passed over. The flag
    // carries over from one line to the next.
    const Case cases[] = {
        {"after another coding", {"Transfer-Encoding: gzip, chunked\r\n"}, ""},
        {"in one list", {"Transfer-Encoding: chunked, chunked\r\n"}, twice},
        {"with another coding between", {"Transfer-Encoding: chunked,gzip , Chunked\r\n"}, twice},
        {"on two lines",
         {"Transfer-Encoding: chunked\r\n", "transfer-encoding: CHUNKED\r\n"},
         twice},
        {"a similar coding", {"Transfer-Encoding: chunked, chunkedx\r\n"}, ""},
    };
    expect_cases(cases);
}

} // namespace
