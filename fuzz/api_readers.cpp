/*
 * Runs one text through the typed JSON readers and reports a violation when their answers do not
 * hold together. api_readers() hands out a constant table that pairs a name with a check; the
 * checks are instances of one template, except the one that takes swaps singly. A text that a type
 * refuses is a normal outcome, and then the message is what gets tested. A text it accepts must
 * also pass two untyped parses and survive being written and read again.
 */
#include "api_readers.h"

#include "api/schemas.h"
#include "json_writer.h"
#include "property.h"
#include "reader_message.h"
#include "reference_json.h"

#include <array>

namespace fuzz {

namespace {

constexpr WriteForm write_forms[] = {
    {},
    {.records_as_arrays = true},
    {.variants_as_objects = true},
    {.records_as_arrays = true, .variants_as_objects = true, .ascii_only = true},
};

template <class T>
bool same(const T& a, const T& b) {
    return a == b;
}
// A plain function is preferred to the template, so two Nulls count as equal without needing an ==
// of their own.
bool same(const json::Null&, const json::Null&) {
    return true;
}

template <class T>
void check_reader(std::string_view text) {
    auto value = json::read<T>(text);
    if (!value) {
        if (!names_position_in(value.error().message, text))
            violated("a typed reader's failure names a place in the text", value.error().message);
        return;
    }
    json::Reader plain(text);
    require(plain.skip_value() && plain.finish(), "a typed value is read from valid JSON");
    ReferenceParse reference = reference_parse(text, json::Reader::max_depth);
    // Just a Rejected verdict is a disagreement; a text beyond the reference's reach passes.
    require(reference.verdict != ReferenceParse::Verdict::Rejected,
            "the reference accepts what a typed reader accepts");
    // The first form is all defaults, the last combines the three options, so a value is written
    // and read four times.
    for (const WriteForm& form : write_forms) {
        std::string again = written(*value, form);
        auto reread = json::read<T>(again);
        if (!reread)
            violated("a value read is read again from its own writing",
                     shown(again) + ": " + reread.error().message);
        if (!same(*reread, *value))
            violated("a value read again from its own writing is the same value", shown(again));
    }
}

// The list of Swap read one by one, without keeping it, fails where the whole list fails and
// sees the same swaps.
void check_swaps_one_by_one(std::string_view text) {
    std::vector<api::Swap> seen;
    auto each =
        json::read_each<api::Swap>(text, [&](const api::Swap& swap) { seen.push_back(swap); });
    auto whole = json::read<std::vector<api::Swap>>(text);
    // The swaps are compared only when the whole list was read, because a failure can come after
    // some were already handed to the callback; then the two errors must be equal instead.
    if (whole)
        require(each && seen == *whole, "swaps read one by one are the swaps of the whole list");
    else
        require(!each && each.error() == whole.error(),
                "swaps read one by one fail as the whole list fails");
}

template <class T>
constexpr ApiReader entry(std::string_view name) {
    return {name, check_reader<T>};
}

constexpr std::array readers = {
    entry<json::Null>("Null"),
    entry<api::BitcoinBalanceResponse>("BitcoinBalanceResponse"),
    entry<api::BitcoinSeedResponse>("BitcoinSeedResponse"),
    entry<api::MoneroBalanceResponse>("MoneroBalanceResponse"),
    entry<api::MoneroAddressResponse>("MoneroAddressResponse"),
    entry<api::MoneroSeedResponse>("MoneroSeedResponse"),
    entry<api::MultiaddressesResponse>("MultiaddressesResponse"),
    entry<api::PeerIdResponse>("PeerIdResponse"),
    entry<api::ActiveConnectionsResponse>("ActiveConnectionsResponse"),
    entry<std::vector<api::Swap>>("Vec<Swap>"),
    entry<api::RegistrationStatusResponse>("RegistrationStatusResponse"),
    ApiReader{"Vec<Swap> one by one", check_swaps_one_by_one},
};

} // namespace

std::span<const ApiReader> api_readers() {
    // The table has static storage, so the span stays valid for the whole run.
    return readers;
}

} // namespace fuzz
