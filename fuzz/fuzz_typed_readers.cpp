// The typed readers of the controller API. The first byte selects the reader, 'a' the first
// of api_readers(), 'b' the second and so on (other bytes wrap around); the rest is the JSON
// text.
#include "api_readers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    auto readers = fuzz::api_readers();
    auto index = static_cast<std::uint8_t>(data[0] - 'a') % readers.size();
    readers[index].check(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
