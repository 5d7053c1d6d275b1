#include "url/domain.h"

#include "url/failure.h"

#include "idna/to_ascii.h"

namespace url {

error::Result<std::string> domain_to_ascii(std::string_view domain) {
    auto ascii = idna::to_ascii(domain);
    // A name of nothing but ignored code points comes out empty, and is refused as well.
    if (!ascii || ascii->empty())
        return error::fail(std::string(failure::invalid_idn));
    return std::move(*ascii);
}

} // namespace url
