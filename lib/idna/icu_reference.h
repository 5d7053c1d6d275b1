#pragma once

// ICU's UTS #46 and NFC, for tests that hold this library's answers against them.

#include <optional>
#include <string>
#include <string_view>

namespace idna::icu_reference {

// uidna_nameToASCII_UTF8 with the options of to_ascii, refusing what ICU reports except the
// hyphen, empty label and length findings that those options leave unchecked; nothing when
// refused.
std::optional<std::string> to_ascii(std::string_view domain);

// ICU's NFC of `text`.
std::u32string nfc(std::u32string_view text);

// Whether NFC can change `c` or text around it (the opposite of ICU's "inert").
bool takes_part_in_nfc(char32_t c);

} // namespace idna::icu_reference
