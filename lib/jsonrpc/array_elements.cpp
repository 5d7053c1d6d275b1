#include "jsonrpc/array_elements.h"

#include "jsonrpc/caller.h"
#include "json/read.h"

namespace jsonrpc {

// The elements taken hold what the reader checks alike wherever they came from: passing over
// their recreation gives the same positions and outcome as reading them again.
error::Result<void> read_elements(std::string_view result, ArrayElements& elements,
                                  std::size_t taken) {
    elements.reading(result.size());
    json::Reader reader(result);
    TRY(json::begin_sequence(reader));
    while (!TRY(json::end_of_sequence(reader))) {
        if (taken > 0) {
            --taken;
            TRY(reader.skip_value());
        } else {
            TRY(elements.read(reader));
        }
    }
    return reader.finish();
}

error::Result<void> Caller::call_for_each(std::string_view method, ArrayElements& elements) {
    return call(method,
                [&elements](std::string_view result) { return read_elements(result, elements); });
}

} // namespace jsonrpc
