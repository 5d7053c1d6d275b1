/*
 * Implements the parts of typed reading that do not depend on the C++ type: scalars, sequences,
 * records and enumerations, with the wording of their failures. Functions peek at the next token
 * to choose a path and take it once it fits, so that a mismatch can still be described from the
 * reader. Records go through a table of field names and a callback that reads one field by index;
 * the templates in the header supply both. What occurred is returned as a bit set, which also
 * serves to find duplicate and missing fields.
 */
#include "json/read.h"

#include "text/decimal.h"
#include "text/quoted.h"

namespace json {

namespace {

// Between backquotes, escaped: the text may be a name the other side made up.
std::string backquoted(std::string_view text) {
    std::string out = "`";
    out += text::escaped(text);
    out += '`';
    return out;
}

std::string describe_number(Number number) {
    // Longer than any number a double holds to the digit; only a hostile text is.
    constexpr std::size_t longest_number = 40;
    // A fraction or an exponent has no value in to_i64, nor has a whole number out of range, so
    // both end up as floating point. 18446744073709551616, one beyond the largest 64-bit value, is
    // described that way.
    bool whole = number.kind == NumberKind::Unsigned ? to_u64(number).has_value()
                                                     : to_i64(number).has_value();
    std::string out = whole ? "integer " : "floating point ";
    if (number.text.size() <= longest_number)
        return out + backquoted(number.text);
    out += "of ";
    text::append_decimal(out, number.text.size());
    out += " digits";
    return out;
}

// A found text is quoted only when short: a long one may be a secret that arrived in the wrong
// place, and echoing it whole would also let one answer multiply its size in the message.
constexpr std::size_t longest_quoted_text = 16;

// `what` leads the description: a 5-byte text is quoted after it, while one of 17 bytes gives
// "string of 17 bytes".
std::string describe_text(std::string_view what, std::string_view text) {
    std::string out(what);
    if (text.size() <= longest_quoted_text) {
        out += ' ';
        out += text::quoted(text);
        return out;
    }
    out += " of ";
    text::append_decimal(out, text.size());
    out += " bytes";
    return out;
}

std::string describe(const Token& token) {
    switch (token.kind) {
    case TokenKind::String:
        return describe_text("string", token.text);
    case TokenKind::Number:
        return describe_number(token.number());
    case TokenKind::True:
        return "boolean `true`";
    case TokenKind::False:
        return "boolean `false`";
    case TokenKind::Null:
        return "null";
    case TokenKind::ObjectBegin:
        return "map";
    case TokenKind::ArrayBegin:
        return "sequence";
    case TokenKind::Key:
        return describe_text("key", token.text);
    // Not the start of a value. Listed without a default so that a compiler can warn when a new
    // kind is not handled here.
    case TokenKind::ObjectEnd:
    case TokenKind::ArrayEnd:
    case TokenKind::End:
        break;
    }
    return "end of value";
}

std::string invalid_length(std::size_t found, std::string_view expected) {
    std::string message = "invalid length ";
    text::append_decimal(message, found);
    message += ", expected ";
    message += expected;
    return message;
}

std::string record_with_elements(const RecordInfo& record) {
    std::string text = "struct ";
    text += record.name;
    text += " with ";
    text::append_decimal(text, record.fields.size());
    text += record.fields.size() == 1 ? " element" : " elements";
    return text;
}

// Cannot be a real index, since no table has that many entries.
constexpr std::size_t not_found = static_cast<std::size_t>(-1);

// A linear search: a Record has at most 64 fields.
std::size_t find_key(std::span<const FieldInfo> fields, std::string_view key) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].key == key)
            return i;
    return not_found;
}

std::size_t find_name(std::span<const std::string_view> names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    return not_found;
}

// `index` must be below 64. The one is a FieldSet because shifting an int would not reach the
// upper fields.
FieldSet bit(std::size_t index) {
    return FieldSet{1} << index;
}

// Reads an object whose '{' has been peeked but not taken. Takes a key, finds its index and lets
// the callback read the value, until the '}' comes.
error::Result<FieldSet> read_keyed(Reader& reader, const RecordInfo& record,
                                   FieldReader read_field) {
    TRY(reader.next()); // '{'
    FieldSet seen = 0;
    for (;;) {
        Token token = TRY(reader.next());
        if (token.kind == TokenKind::ObjectEnd)
            break;
        std::size_t index = find_key(record.fields, token.text);
        if (index == not_found) {
            if (!record.unknown_keys_allowed) {
                std::vector<std::string_view> keys;
                for (const FieldInfo& field : record.fields)
                    keys.push_back(field.key);
                return reader.fail("unknown field " + backquoted(token.text) + ", expected " +
                                   one_of(keys));
            }
            // The value must be passed over as well, or the loop would take it for the next key.
            // Unknown keys leave no mark in `seen`, so one that occurs twice is not reported.
            TRY(reader.skip_value());
            continue;
        }
        // Checked before the value is read, so a second occurrence does not overwrite the member.
        if (seen & bit(index))
            return reader.fail("duplicate field " + backquoted(token.text));
        seen |= bit(index);
        TRY(read_field.read(read_field.context, reader, index));
    }
    // Left until the object has ended, as keys may come in any order. With fields a, b, c and
    // `seen` 0b101, bit 1 is clear and b is reported if required.
    for (std::size_t i = 0; i < record.fields.size(); ++i)
        if (record.fields[i].presence == Presence::Required && !(seen & bit(i)))
            return reader.fail("missing field " + backquoted(record.fields[i].key));
    return seen;
}

// Reads an array with one element per field. Presence plays no part here: an optional field
// without a value still needs its place, held by null.
error::Result<FieldSet> read_positional(Reader& reader, const RecordInfo& record,
                                        FieldReader read_field) {
    TRY(reader.next()); // '['
    const std::size_t count = record.fields.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (TRY(end_of_sequence(reader)))
            return reader.fail(invalid_length(i, record_with_elements(record)));
        TRY(read_field.read(read_field.context, reader, i));
    }
    // Extra elements are skipped rather than refused at the first, so that the message gives the
    // full length: five elements for two fields yield "invalid length 5".
    std::size_t found = count;
    while (!TRY(end_of_sequence(reader))) {
        TRY(reader.skip_value());
        ++found;
    }
    if (found != count)
        return reader.fail(invalid_length(found, record_with_elements(record)));
    // Every field occurred, so the low `count` bits are set: 3 fields give 8 - 1 = 7. Shifting by
    // 64 would be undefined, hence the separate case.
    return count == 64 ? ~FieldSet{0} : bit(count) - 1;
}

} // namespace

std::unexpected<error::Error> invalid_type(Reader& reader, const Token& found,
                                           std::string_view expected) {
    std::string message = "invalid type: " + describe(found) + ", expected ";
    message += expected;
    return reader.fail(message);
}

// Peeks first, because a map or sequence is described by its kind alone and needs no text. Other
// tokens have to be taken to learn what they hold. If the reader itself fails, that error is
// passed on instead of a type mismatch.
std::unexpected<error::Error> invalid_type(Reader& reader, std::string_view expected) {
    auto kind = reader.peek();
    if (!kind)
        return std::unexpected(std::move(kind).error());
    if (*kind == TokenKind::ObjectBegin || *kind == TokenKind::ArrayBegin)
        return invalid_type(reader, Token{*kind, {}, NumberKind::Unsigned}, expected);
    auto token = reader.next();
    if (!token)
        return std::unexpected(std::move(token).error());
    return invalid_type(reader, *token, expected);
}

// Expects at least one name; the list form is for three or more.
std::string one_of(std::span<const std::string_view> names) {
    if (names.size() == 1)
        return backquoted(names[0]);
    if (names.size() == 2)
        return backquoted(names[0]) + " or " + backquoted(names[1]);
    std::string text = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += backquoted(names[i]);
    }
    return text;
}

// Decides by peeking, so the opening bracket is still there for the function chosen or for
// invalid_type. An array for a record that is not positional fails as "invalid type: sequence,
// expected struct ...".
error::Result<FieldSet> read_record(Reader& reader, const RecordInfo& record,
                                    FieldReader read_field) {
    TokenKind kind = TRY(reader.peek());
    if (kind == TokenKind::ObjectBegin)
        return read_keyed(reader, record, read_field);
    if (kind == TokenKind::ArrayBegin && record.positional)
        return read_positional(reader, record, read_field);
    return invalid_type(reader, "struct " + std::string(record.name));
}

// Accepts "Green" or {"Green":null} and returns the position in `names`. The caller casts it to
// the enumeration, so names must stand in the order of the enumerators' values, from 0.
error::Result<std::size_t> read_variant(Reader& reader, std::string_view name,
                                        std::span<const std::string_view> names) {
    auto unknown = [&](std::string_view variant) {
        return reader.fail("unknown variant " + backquoted(variant) + ", expected " +
                           one_of(names));
    };
    const std::string single_key = "a map with a single key";
    TokenKind kind = TRY(reader.peek());
    if (kind == TokenKind::String) {
        Token token = TRY(reader.next());
        std::size_t index = find_name(names, token.text);
        if (index == not_found)
            return unknown(token.text);
        return index;
    }
    if (kind != TokenKind::ObjectBegin)
        return invalid_type(reader, "enum " + std::string(name));
    TRY(reader.next()); // '{'
    Token key = TRY(reader.next());
    if (key.kind == TokenKind::ObjectEnd)
        return reader.fail(invalid_length(0, single_key));
    // An unknown name is reported before its value is looked at.
    std::size_t index = find_name(names, key.text);
    if (index == not_found)
        return unknown(key.text);
    TRY(read_null(reader));
    std::size_t keys = 1;
    // Further keys are counted, not interpreted: {"Red":null,"x":1} fails with "invalid length 2,
    // expected a map with a single key".
    while (TRY(reader.next()).kind != TokenKind::ObjectEnd) {
        TRY(reader.skip_value());
        ++keys;
    }
    if (keys != 1)
        return reader.fail(invalid_length(keys, single_key));
    return index;
}

// Two ways to fail: a value of another kind is still in the reader, so invalid_type fetches it,
// while a number that does not fit has been taken and must be handed over. -1 gives "invalid type:
// integer `-1`, expected u64". `out` is set on success alone.
error::Result<void> read_u64(Reader& reader, std::uint64_t& out) {
    if (TRY(reader.peek()) != TokenKind::Number)
        return invalid_type(reader, "u64");
    Token token = TRY(reader.next());
    std::optional<std::uint64_t> value = to_u64(token.number());
    if (!value)
        return invalid_type(reader, token, "u64");
    out = *value;
    return {};
}

// Works as read_u64 does, with the narrower range: 3000000000 is an integer but fails here.
error::Result<void> read_i32(Reader& reader, std::int32_t& out) {
    if (TRY(reader.peek()) != TokenKind::Number)
        return invalid_type(reader, "i32");
    Token token = TRY(reader.next());
    std::optional<std::int32_t> value = to_i32(token.number());
    if (!value)
        return invalid_type(reader, token, "i32");
    out = *value;
    return {};
}

error::Result<void> read_bool(Reader& reader, bool& out) {
    TokenKind kind = TRY(reader.peek());
    if (kind != TokenKind::True && kind != TokenKind::False)
        return invalid_type(reader, "a boolean");
    // The kind already tells the value; the token is taken just to move on.
    TRY(reader.next());
    out = kind == TokenKind::True;
    return {};
}

error::Result<void> read_string(Reader& reader, std::string& out) {
    if (TRY(reader.peek()) != TokenKind::String)
        return invalid_type(reader, "a string");
    // Assigns to the caller's string instead of making a new one, which lets read_each reuse its
    // buffer.
    out = TRY(reader.next()).text;
    return {};
}

// Also reads the value beside an enumerator's name in read_variant.
error::Result<void> read_null(Reader& reader) {
    if (TRY(reader.peek()) != TokenKind::Null)
        return invalid_type(reader, "unit");
    TRY(reader.next());
    return {};
}

error::Result<void> read_raw(Reader& reader, Raw& out) {
    // No peek: a value of any kind will do. The view refers to the text being read, which must
    // outlive it.
    out.text = TRY(reader.raw_value());
    return {};
}

error::Result<void> read_unchecked_raw(Reader& reader, UncheckedRaw& out) {
    out.text = TRY(reader.raw_value_unchecked());
    return {};
}

// After false the value is still unread, so the reader for std::optional can pass it to the reader
// of the inner type.
error::Result<bool> read_if_null(Reader& reader) {
    if (TRY(reader.peek()) != TokenKind::Null)
        return false;
    TRY(reader.next());
    return true;
}

error::Result<void> begin_sequence(Reader& reader) {
    if (TRY(reader.peek()) != TokenKind::ArrayBegin)
        return invalid_type(reader, "a sequence");
    TRY(reader.next());
    return {};
}

// Call it before each element: false leaves the element in place, and true means the ']' is gone,
// so it must not be asked again for the same array.
error::Result<bool> end_of_sequence(Reader& reader) {
    if (TRY(reader.peek()) != TokenKind::ArrayEnd)
        return false;
    TRY(reader.next());
    return true;
}

} // namespace json
