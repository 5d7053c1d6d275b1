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

// The value of the header line when it has that (lower-case) name.
std::optional<std::string_view> value_of(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':' ||
        !text::ascii_iequals(line.substr(0, name.size()), name))
        return std::nullopt;
    return line.substr(name.size() + 1);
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
    return std::unexpected(failures::send_request(std::string(cause)));
}

} // namespace

error::Result<void> Framing::take(std::string_view line) {
    if (value_of(line, "transfer-encoding")) {
        transfer_encoding_ = true;
        return length_ ? fault(both) : error::Result<void>{};
    }
    auto value = value_of(line, "content-length");
    if (!value)
        return {};
    // A list of one value repeated is what a proxy makes of repeated lines.
    std::string_view rest = *value;
    while (true) {
        auto comma = rest.find(',');
        auto length = decimal(trimmed(rest.substr(0, comma)));
        if (!length)
            return fault(not_a_number);
        if (length_ && *length_ != *length)
            return fault(conflicting);
        length_ = length;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return transfer_encoding_ ? fault(both) : error::Result<void>{};
}

} // namespace http
