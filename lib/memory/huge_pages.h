#pragma once

#include <cstddef>

// Memory that the program fills in one long sweep.
namespace memory {

// Asks the system to back the whole 2 MiB pages inside [data, data + size), counted from the
// start of the page that holds `data`, with huge pages, so that filling them faults once per
// 2 MiB instead of once per 4 KiB. Only advice: where the system has no such pages, or refuses,
// nothing changes.
void advise_huge_pages(void* data, std::size_t size);

} // namespace memory
