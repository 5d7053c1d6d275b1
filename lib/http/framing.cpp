#include "http/framing.h"

#include "http/failures.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <limits>
#include <string>

namespace http {
namespace {

constexpr std::string_view not_a_number = "invalid Content-Length header";
constexpr std::string_view conflicting = "conflicting Content-Length headers";
constexpr std::string_view both = "Content-Length together with Transfer-Encoding";
constexpr std::string_view chunked_twice = "chunked Transfer-Encoding applied twice";

enum class Field { ContentLength, TransferEncoding };

struct FieldRow {
    std::string_view name; // lower-case
    Field field;
    // For a blank between the name and the colon: a reader that drops it takes the line as
    // this header, one that keeps it as another header.
    std::string_view blank_before_colon;
};

constexpr FieldRow fields[] = {
    {"content-length", Field::ContentLength, not_a_number},
    {"transfer-encoding", Field::TransferEncoding, "invalid Transfer-Encoding header"},
};

struct HeaderLine {
    const FieldRow* row;
    bool blank_before_colon;
    std::string_view value;
};

// The header line when it names one of the framing fields.
std::optional<HeaderLine> framing_line(std::string_view line) {
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view name = line.substr(0, colon);
    auto end = name.find_last_not_of(" \t");
    std::string_view bare = name.substr(0, end == std::string_view::npos ? 0 : end + 1);
    for (const FieldRow& row : fields)
        if (text::ascii_iequals(bare, row.name))
            return HeaderLine{&row, bare.size() != name.size(), line.substr(colon + 1)};
    return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// 1*DIGIT; a number beyond the range stands for "too long to read" and stays comparable.
std::optional<std::uint64_t> decimal(std::string_view digits) {
    if (digits.empty())
        return std::nullopt;
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        unsigned digit = unsigned(c - '0');
        value = value > (most - digit) / 10 ? most : value * 10 + digit;
    }
    return value;
}

std::unexpected<error::Error> fault(std::string_view cause) {
    return std::unexpected(failures::make(failures::Kind::Other, {std::string(cause)}));
}

// Hands each element of a comma-separated list, blanks around it trimmed, to `take` until one
// fails.
template <class Take>
error::Result<void> each_element(std::string_view list, Take take) {
    while (true) {
        auto comma = list.find(',');
        TRY(take(trimmed(list.substr(0, comma))));
        if (comma == std::string_view::npos)
            return {};
        list.remove_prefix(comma + 1);
    }
}

} // namespace

error::Result<void> Framing::take(std::string_view line) {
    auto header = framing_line(line);
    if (!header)
        return {};
    if (header->blank_before_colon)
        return fault(header->row->blank_before_colon);
    return header->row->field == Field::ContentLength ? take_length(header->value)
                                                      : take_codings(header->value);
}

error::Result<void> Framing::take_length(std::string_view value) {
    // A list of one value repeated is what a proxy makes of repeated lines.
    TRY(each_element(value, [&](std::string_view element) -> error::Result<void> {
        auto length = decimal(element);
        if (!length)
            return fault(not_a_number);
        if (length_ && *length_ != *length)
            return fault(conflicting);
        length_ = length;
        return {};
    }));
    return transfer_encoding_ ? fault(both) : error::Result<void>{};
}

// Codings on separate lines make one list, as in one line.
error::Result<void> Framing::take_codings(std::string_view value) {
    transfer_encoding_ = true;
    if (length_)
        return fault(both);
    return each_element(value, [&](std::string_view coding) -> error::Result<void> {
        if (!text::ascii_iequals(coding, "chunked"))
            return {};
        if (chunked_)
            return fault(chunked_twice);
        chunked_ = true;
        return {};
    });
}

} // namespace http
