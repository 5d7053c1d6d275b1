#pragma once

#include <cstddef>
#include <string>

// A get_swaps result of about `bytes` bytes: [{"id":"<uuid>","state":"..."},...].
std::string make_swaps_text(std::size_t bytes);
