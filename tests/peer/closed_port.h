#pragma once

#include <cstdint>

namespace peer {

// A port on 127.0.0.1 where nothing listens: one the system just handed out and took back.
std::uint16_t closed_port();

} // namespace peer
