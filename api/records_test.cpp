/*
 * Pins down how the records are read from JSON: the forms accepted, the values that result and the
 * exact error texts with their columns. Most tests read a literal and compare the record or the
 * message. Swaps get more, because they have a quick path of their own: the same texts are also
 * read through the general schema reader, and both ways must agree on values, errors and the depth
 * limit. A change to a schema, a field order or an enumerator list should show up here.
 */
#include "api/records.h"
#include "api/schemas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace api;

// Gives an empty string on success, so a text that is read when it should fail shows up as a
// mismatch with the expected message.
template <class T>
std::string error_of(std::string_view text) {
    auto value = json::read<T>(text);
    return value ? "" : value.error().message;
}

TEST(Records, ReadTheirFields) {
    // An unknown key is passed over with its whole nested value, and a zero balance is an ordinary
    // value.
    EXPECT_EQ(
        json::read<BitcoinBalanceResponse>(R"({"balance": 0, "extra": [{"a": [1, {}]}, "x"]})"),
        BitcoinBalanceResponse{0});
    // A record may also come as an array, its fields taken by position.
    EXPECT_EQ(json::read<BitcoinBalanceResponse>("[42]"), BitcoinBalanceResponse{42});
    // The largest u64, 2^64 - 1, must come through without loss.
    EXPECT_EQ(json::read<BitcoinBalanceResponse>(R"({"balance": 18446744073709551615})"),
              BitcoinBalanceResponse{18446744073709551615u});
    // The delimiter `j` is needed because the text itself holds `)"`, which would end a plain raw
    // string early.
    EXPECT_EQ(json::read<BitcoinSeedResponse>(R"j({"descriptor": "wpkh(x)"})j"),
              BitcoinSeedResponse{"wpkh(x)"});
    EXPECT_EQ(json::read<MoneroBalanceResponse>(R"({"balance": 1000000000000})"),
              MoneroBalanceResponse{1000000000000});
    EXPECT_EQ(json::read<MoneroAddressResponse>(R"({"address": "4A"})"),
              MoneroAddressResponse{"4A"});
    // Keys may come in any order: here the second field of the schema is first.
    EXPECT_EQ(json::read<MoneroSeedResponse>(R"({"restore_height": 7, "seed": "a b c"})"),
              (MoneroSeedResponse{"a b c", 7}));
    EXPECT_EQ(json::read<MultiaddressesResponse>(R"({"multiaddresses": ["/ip4/1", "/ip6/2"]})"),
              (MultiaddressesResponse{{"/ip4/1", "/ip6/2"}}));
    EXPECT_EQ(json::read<MultiaddressesResponse>(R"({"multiaddresses": []})"),
              MultiaddressesResponse{});
    EXPECT_EQ(json::read<PeerIdResponse>(R"({"peer_id": "12D3"})"), PeerIdResponse{"12D3"});
    EXPECT_EQ(json::read<ActiveConnectionsResponse>(R"({"connections": 1})"),
              ActiveConnectionsResponse{1});
}

TEST(Records, Swaps) {
    EXPECT_EQ(json::read<std::vector<Swap>>("[]").value(), std::vector<Swap>{});
    // One list may mix forms: an object with an unknown key, then an array of the two fields.
    EXPECT_EQ(json::read<std::vector<Swap>>(
                  R"([{"id": "a", "state": "Done: ok", "extra": 1}, ["b", "s"]])")
                  .value(),
              (std::vector<Swap>{{"a", "Done: ok"}, {"b", "s"}}));
}

// The list read field by field, as for any record.
error::Result<std::vector<Swap>> swaps_field_by_field(std::string_view text) {
    // Goes round the quick path by calling the schema reader for each element, which makes it the
    // yardstick for the test below.
    json::Reader reader(text);
    std::vector<Swap> swaps;
    TRY(json::begin_sequence(reader));
    // The element is added before it is read, so a failure leaves a partly read one at the end;
    // the list is dropped along with it.
    while (!TRY(json::end_of_sequence(reader)))
        TRY(json::read_described(reader, json::schema_of<Swap>(), swaps.emplace_back()));
    // Refuses text after the closing bracket, as reading a whole text does.
    TRY(reader.finish());
    return swaps;
}

TEST(Records, SwapsInTheDaemonsFormReadAsAnyOther) {
    // The first text is in the daemon's plain form. The others leave it in one way or another:
    // blanks, escapes, non-ASCII bytes, a raw tab, other key orders, extra or repeated keys, a
    // wrong type, a missing field, broken brackets, text cut short and text after the end. Some
    // still read and some fail, and the quick path may change neither.
    const std::string_view texts[] = {
        R"([{"id":"a","state":"Btc redeemed"},{"id":"","state":""}])",
        R"([{"id":"a","state":"b"} , {"id": "c","state":"d"}])",
        R"([{"id":"a\"b","state":"c"},{"id":"a","state":"\u00e9"}])",
        "[{\"id\":\"\xc3\xa9\",\"state\":\"c\"}]",
        "[{\"id\":\"a\tb\",\"state\":\"c\"}]",
        R"([{"state":"b","id":"a"},{"id":"a","state":"b","x":1}])",
        R"([{"id":"a","state":"b","id":"c"}])",
        R"([{"id":"a","state":1}])",
        R"([{"id":"a"}])",
        R"([{"id":"a","state":"b"])",
        R"([{"id":"a","state":"b"}}])",
        R"([{"id":"a","state":"b"},])",
        R"([{"id":"a","state":"b"})",
        R"([{"id":"a","state":"b)",
        R"([["a","b"],{"id":"c","state":"d"}] x)",
    };
    for (std::string_view text : texts) {
        auto quick = json::read<std::vector<Swap>>(text);
        auto plain = swaps_field_by_field(text);
        // Checked first, because the branches below take the value or the error of both results
        // and need them to be of one kind.
        ASSERT_EQ(quick.has_value(), plain.has_value()) << text;
        if (quick)
            EXPECT_EQ(*quick, *plain) << text;
        else
            EXPECT_EQ(quick.error(), plain.error()) << text;
    }
}

TEST(Records, ASwapTooDeepIsRefusedLikeAnyRecord) {
    // With max_depth - 1 brackets open there is room for one more level, the swap's object; with
    // max_depth there is none. The quick path doesn't enter the object step by step, so it has to
    // keep this limit by itself.
    for (std::size_t open : {json::Reader::max_depth - 1, json::Reader::max_depth}) {
        std::string text = std::string(open, '[') + R"({"id":"a","state":"b"})";
        json::Reader quick(text), plain(text);
        // Passes the opening brackets only, so both readers stand before the object at the same
        // depth. The arrays are never closed, which doesn't matter as nothing reads that far.
        for (std::size_t i = 0; i < open; ++i) {
            ASSERT_TRUE(quick.next());
            ASSERT_TRUE(plain.next());
        }
        Swap a, b;
        auto got = json::Read<Swap>::read(quick, a);
        auto expected = json::read_described(plain, json::schema_of<Swap>(), b);
        EXPECT_EQ(got, expected) << open;
        // Holds after a failure too: neither way may leave something in the record that the other
        // doesn't.
        EXPECT_EQ(a, b);
    }
}

TEST(Records, Registrations) {
    using C = RendezvousConnectionStatus;
    using R = RendezvousRegistrationStatus;
    // Covers the address absent, null and given, and each variant form: a bare string, or an
    // object with the variant as key and null as value. The last item has its keys in reverse
    // order.
    auto read = json::read<RegistrationStatusResponse>(R"({"registrations": [
        {"connection": "Connected", "registration": "Registered"},
        {"address": null, "connection": {"Disconnected": null}, "registration": "RegisterOnceConnected"},
        {"address": "/dns/r", "connection": "Connected", "registration": {"WillRegisterAfterDelay": null}},
        {"registration": "RequestInflight", "connection": "Disconnected", "address": "x"}
    ]})");
    // Stops here on failure, since `read->` below needs a value.
    ASSERT_TRUE(read) << read.error().message;
    std::vector<RegistrationStatusItem> expected = {
        {std::nullopt, C::Connected, R::Registered},
        {std::nullopt, C::Disconnected, R::RegisterOnceConnected},
        {"/dns/r", C::Connected, R::WillRegisterAfterDelay},
        {"x", C::Disconnected, R::RequestInflight},
    };
    EXPECT_EQ(read->registrations, expected);
    EXPECT_EQ(json::read<RegistrationStatusResponse>(R"({"registrations": []})"),
              RegistrationStatusResponse{});
}

// Checks each enumerator, so a name list that is out of step with its enum fails here.
TEST(Records, EnumeratorNamesLetterForLetter) {
    EXPECT_EQ(name(RendezvousConnectionStatus::Connected), "Connected");
    EXPECT_EQ(name(RendezvousConnectionStatus::Disconnected), "Disconnected");
    EXPECT_EQ(name(RendezvousRegistrationStatus::Registered), "Registered");
    EXPECT_EQ(name(RendezvousRegistrationStatus::WillRegisterAfterDelay), "WillRegisterAfterDelay");
    EXPECT_EQ(name(RendezvousRegistrationStatus::RegisterOnceConnected), "RegisterOnceConnected");
    EXPECT_EQ(name(RendezvousRegistrationStatus::RequestInflight), "RequestInflight");
}

struct Case {
    std::string_view text;
    std::string error;
};

TEST(Records, Failures) {
    // Columns count from 1 and give the last byte read: the repeated key is noticed at its closing
    // quote, column 24, and `-1` at its last digit, column 14. An integer of 2^64 doesn't fit a
    // u64 and is reported as floating point, not wrapped to 0.
    const Case balance[] = {
        {R"({"balance": 1, "balance": 1})", "duplicate field `balance` at line 1 column 24"},
        {"{}", "missing field `balance` at line 1 column 2"},
        {R"({"balance": -1})", "invalid type: integer `-1`, expected u64 at line 1 column 14"},
        {R"({"balance": 1.0})",
         "invalid type: floating point `1.0`, expected u64 at line 1 column 15"},
        {R"({"balance": 1e3})",
         "invalid type: floating point `1e3`, expected u64 at line 1 column 15"},
        {R"({"balance": "5"})", R"(invalid type: string "5", expected u64 at line 1 column 15)"},
        {R"({"balance": 18446744073709551616})",
         "invalid type: floating point `18446744073709551616`, expected u64 at line 1 column 32"},
        {"[]", "invalid length 0, expected struct BitcoinBalanceResponse with 1 element at line 1 "
               "column 2"},
        {"[1, 2]", "invalid length 2, expected struct BitcoinBalanceResponse with 1 element at "
                   "line 1 column 6"},
        {"null", "invalid type: null, expected struct BitcoinBalanceResponse at line 1 column 4"},
        {R"({"balance": 1} {})", "trailing characters at line 1 column 16"},
    };
    for (const Case& c : balance)
        EXPECT_EQ(error_of<BitcoinBalanceResponse>(c.text), c.error) << c.text;

    // Both fields are missing, and the first in schema order is the one named.
    EXPECT_EQ(error_of<MoneroSeedResponse>("{}"), "missing field `seed` at line 1 column 2");
    EXPECT_EQ(error_of<MoneroSeedResponse>(R"({"seed": "s"})"),
              "missing field `restore_height` at line 1 column 13");
    // The array form needs all its elements: one of two is a wrong length, not a missing field.
    EXPECT_EQ(
        error_of<MoneroSeedResponse>(R"(["s"])"),
        "invalid length 1, expected struct MoneroSeedResponse with 2 elements at line 1 column 5");
    // `address` is optional and given here, so the complaint is about `connection`, at the closing
    // brace in column 46.
    EXPECT_EQ(error_of<RegistrationStatusItem>(R"({"address": "a", "registration": "Registered"})"),
              "missing field `connection` at line 1 column 46");

    // Variant names are matched with their case. The message joins two names with "or" but lists
    // four after "one of". In the object form the variant's value must be null, so 5 is refused as
    // "expected unit".
    const Case connection[] = {
        {R"({"connection": "disconnected", "registration": "Registered"})",
         "unknown variant `disconnected`, expected `Connected` or `Disconnected` at line 1 column "
         "29"},
        {R"({"connection": 1, "registration": "Registered"})",
         "invalid type: integer `1`, expected enum RendezvousConnectionStatus at line 1 column 16"},
        {R"({"connection": "Connected", "registration": "Pending"})",
         "unknown variant `Pending`, expected one of `Registered`, `WillRegisterAfterDelay`, "
         "`RegisterOnceConnected`, `RequestInflight` at line 1 column 53"},
        {R"({"connection": {"Connected": 5}, "registration": "Registered"})",
         "invalid type: integer `5`, expected unit at line 1 column 30"},
        {R"({"address": 1, "connection": "Connected", "registration": "Registered"})",
         "invalid type: integer `1`, expected a string at line 1 column 13"},
    };
    for (const Case& c : connection)
        EXPECT_EQ(error_of<RegistrationStatusItem>(c.text), c.error) << c.text;

    // The object wrapped round the list is refused at once, before its brace is counted, hence
    // column 0.
    EXPECT_EQ(error_of<std::vector<Swap>>(R"({"swaps": [{"id": "a", "state": "b"}]})"),
              "invalid type: map, expected a sequence at line 1 column 0");
    // The error comes at the end of the second element, although the first was read without fault.
    EXPECT_EQ(error_of<std::vector<Swap>>(R"([{"id": "a", "state": "b"}, {"id": "c"}])"),
              "missing field `state` at line 1 column 39");

    // The empty string means that null was read.
    EXPECT_EQ(error_of<json::Null>("null"), "");
    EXPECT_EQ(error_of<json::Null>("{}"), "invalid type: map, expected unit at line 1 column 0");
    // A scalar is read to its end before its type is refused, so the column is 4 here and 0 for
    // the object above.
    EXPECT_EQ(error_of<json::Null>("true"),
              "invalid type: boolean `true`, expected unit at line 1 column 4");
}

} // namespace
