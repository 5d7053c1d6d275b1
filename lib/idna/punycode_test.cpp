#include "idna/punycode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using idna::punycode::Fault;

// RFC 3492 section 7.1, with the samples' upper-case basic code points where they have them.
TEST(Punycode, EncodesAndDecodesTheRfcSamples) {
    const std::vector<std::pair<std::u32string, std::string>> samples = {
        {U"\u0644\u064a\u0647\u0645\u0627\u0628\u062a\u0643\u0644\u0645\u0648\u0634\u0639"
         U"\u0631\u0628\u064a\u061f",
         "egbpdaj6bu4bxfgehfvwxn"},
        {U"\u4ed6\u4eec\u4e3a\u4ec0\u4e48\u4e0d\u8bf4\u4e2d\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
        {U"\u0033\u5e74\u0042\u7d44\u91d1\u516b\u5148\u751f", "3B-ww4c5e180e575a65lsy2b"},
        {U"-> $1.00 <-", "-> $1.00 <--"},
        {U"b\u00fccher", "bcher-kva"},
        {U"\U0001F4A9", "ls8h"},
        {U"", ""},
    };
    for (const auto& [text, encoded] : samples) {
        EXPECT_EQ(idna::punycode::encode(text), encoded);
        EXPECT_EQ(idna::punycode::decode(encoded), text) << encoded;
    }
}

TEST(Punycode, DecodesDigitsInEitherCase) {
    EXPECT_EQ(idna::punycode::decode("BCHER-KVA"), U"B\u00fcCHER");
    EXPECT_EQ(idna::punycode::decode("bcher-KVA"), U"b\u00fccher");
    EXPECT_EQ(idna::punycode::decode("abc-"), U"abc");
}

TEST(Punycode, RefusesWhatStandsForNoText) {
    const std::vector<std::pair<std::string, Fault>> cases = {
        {"-", Fault::invalid_input},             // a delimiter first leaves no digits before it
        {"b", Fault::invalid_input},             // ends inside a number
        {"bcher-kv_", Fault::invalid_input},     // not a digit
        {"b\xc3\xbc-kva", Fault::invalid_input}, // not a basic code point
        {"99999999", Fault::overflow},           // a number past 31 bits
        {"9999j", Fault::invalid_input},         // U+180A59, past U+10FFFF
    };
    for (const auto& [encoded, fault] : cases)
        EXPECT_EQ(idna::punycode::decode(encoded), std::unexpected(fault)) << encoded;
}

TEST(Punycode, RefusesToEncodeBeyondItsState) {
    EXPECT_EQ(idna::punycode::encode(U"\xD800"), std::unexpected(Fault::invalid_input));
    EXPECT_EQ(idna::punycode::encode(U"a\x110000"), std::unexpected(Fault::invalid_input));
    // Advancing to U+10FFFF after 2100 code points needs more than 31 bits.
    EXPECT_EQ(idna::punycode::encode(std::u32string(2100, U'\u0080') + U'\U0010FFFF'),
              std::unexpected(Fault::overflow));
    const std::u32string long_text(1000, U'\U0010FFFF');
    const auto encoded = idna::punycode::encode(long_text);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(idna::punycode::decode(*encoded), long_text);
}

} // namespace
