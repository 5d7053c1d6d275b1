/*
 * Turns a pure-ASCII host name into its normal form by lower-casing the letters, and refuses a
 * name that is empty or holds a byte from 0x80 up.
 */
#include "url/domain.h"

#include "url/failure.h"

namespace url {

error::Result<std::string> domain_to_ascii(std::string_view domain) {
    std::string out;
    for (char c : domain) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return error::fail(std::string(failure::invalid_idn));
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (out.empty())
        return error::fail(std::string(failure::invalid_idn));
    return out;
}

} // namespace url
