// The JSON pull reader against itself (tokens, skipping, raw text, typed reading) and against
// the reference reader: each accepts exactly what the other accepts, with the same tokens.
#include "property.h"
#include "reader_message.h"
#include "reference_json.h"
#include "json/number.h"
#include "json/read.h"
#include "json/reader.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using fuzz::ReferenceParse;
using fuzz::ReferenceToken;
using json::NumberKind;
using json::TokenKind;

// Reads the whole text as an Int or gives nothing: "3000000000" is nothing as a 32-bit integer but
// a value as a 64-bit one, and "-5" is nothing as an unsigned one. Characters left over also give
// nothing.
template <class Int>
std::optional<Int> decimal_value(std::string_view text) {
    Int value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The order of the tests matters: "1.5e3" has a point too but is an Exponent, and "-1.5" is a
// Fraction. The sign decides only for whole numbers.
NumberKind kind_of_text(std::string_view text) {
    if (text.find_first_of("eE") != std::string_view::npos)
        return NumberKind::Exponent;
    if (text.find('.') != std::string_view::npos)
        return NumberKind::Fraction;
    return text.starts_with('-') ? NumberKind::Negative : NumberKind::Unsigned;
}

// The conversions agree with the standard library's on whole numbers and refuse the others.
void check_number(const json::Number& number) {
    fuzz::require(number.kind == kind_of_text(number.text), "a number's kind follows its text");
    bool whole = number.kind == NumberKind::Unsigned || number.kind == NumberKind::Negative;
    // The integer type is deduced from the conversion's result, so one lambda serves the three
    // widths. For "1e2" the wanted value is nothing, although it equals a whole number.
    auto expect = [&]<class Int>(std::optional<Int> converted) {
        std::optional<Int> wanted = whole ? decimal_value<Int>(number.text) : std::nullopt;
        if (converted != wanted)
            fuzz::violated("a number converts as std::from_chars reads it", number.text);
    };
    expect(json::to_u64(number));
    expect(json::to_i64(number));
    expect(json::to_i32(number));
}

// Every token through peek() and next(), then finish().
error::Result<std::vector<ReferenceToken>> tokens_of(std::string_view text) {
    json::Reader reader(text);
    std::vector<ReferenceToken> tokens;
    for (;;) {
        // peek() comes before each next(), so the test below also shows that looking ahead changes
        // nothing.
        TokenKind peeked = TRY(reader.peek());
        json::Token token = TRY(reader.next());
        fuzz::require(token.kind == peeked, "next() takes the token that peek() showed");
        fuzz::require(reader.depth() <= json::Reader::max_depth, "nesting stays within the limit");
        // End leaves the loop before it is stored, so the list holds just the tokens of the text
        // itself.
        if (token.kind == TokenKind::End)
            break;
        if (token.kind == TokenKind::Number)
            check_number(token.number());
        tokens.push_back({token.kind, std::string(token.text)});
    }
    TRY(reader.finish());
    return tokens;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view whitespace = " \t\n\r";
    std::size_t start = text.find_first_not_of(whitespace);
    // For blank text this return is needed: substr() throws when its start is npos.
    if (start == std::string_view::npos)
        return {};
    // For " 12 " the first other character is at 1 and the last at 2, so the length is 2 + 1 - 1 =
    // 2.
    return text.substr(start, text.find_last_not_of(whitespace) + 1 - start);
}

error::Result<std::string_view> raw_of(std::string_view text) {
    json::Reader reader(text);
    std::string_view raw = TRY(reader.raw_value());
    // raw_value() takes one value; finish() is what makes text after it a failure, as in the token
    // loop.
    TRY(reader.finish());
    return raw;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // Three independent passes over the same text. The first is the yardstick: the other two must
    // succeed or fail with it, so the comparison with the reference below needs to look at the
    // tokens alone.
    auto tokens = tokens_of(text);
    auto raw = raw_of(text);
    auto typed = json::read<json::Raw>(text);

    if (!tokens) {
        const std::string& message = tokens.error().message;
        if (!fuzz::names_position_in(message, text))
            fuzz::violated("a failure names a place in the text", message);
        // The whole error is compared, not just the fact of failing, so the readers must also
        // agree on the place they name.
        fuzz::require(!raw && raw.error() == tokens.error(),
                      "skipping a value fails as reading its tokens does");
        fuzz::require(!typed && typed.error() == tokens.error(),
                      "reading a raw value fails as reading its tokens does");
    } else {
        fuzz::require(raw && *raw == trimmed(text), "a raw value is the text without blanks");
        fuzz::require(typed && typed->text == *raw, "a typed raw value is the raw value");
    }

    ReferenceParse reference = fuzz::reference_parse(text, json::Reader::max_depth);
    switch (reference.verdict) {
    // Accepted binds both the outcome and the tokens. Rejected binds the outcome alone, as there
    // are no tokens to compare.
    case ReferenceParse::Verdict::Accepted:
        if (!tokens)
            fuzz::violated("what the reference accepts is accepted", tokens.error().message);
        fuzz::require(*tokens == reference.tokens, "the tokens are the reference's tokens");
        break;
    case ReferenceParse::Verdict::Rejected:
        if (tokens)
            fuzz::violated("what the reference rejects is rejected", reference.reason);
        break;
    // The reference gives no judgement here, so either outcome of the reader stands; its own
    // passes were still compared above.
    case ReferenceParse::Verdict::BeyondReference:
        break;
    }
    return 0;
}
