#pragma once

#include <string>
#include <string_view>

namespace idna {

// Unicode Normalization Form C of `text`: canonical decomposition, canonical ordering, then
// canonical composition. Code points past U+10FFFF pass through as they are.
std::u32string to_nfc(std::u32string_view text);

bool is_nfc(std::u32string_view text);

} // namespace idna
