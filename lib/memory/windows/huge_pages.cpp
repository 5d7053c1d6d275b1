#include "memory/huge_pages.h"

namespace memory {

// Large pages on Windows need a privilege that ordinary accounts lack, and are only given to
// memory allocated for them: nothing to advise here.
void advise_huge_pages(void*, std::size_t) {}

} // namespace memory
