#pragma once
#include <string>
#include <string_view>

// Narrow (8-bit) text at the boundary to Linux and to old files. Narrow text
// written is UTF-8. Narrow text read is UTF-8 when it is valid UTF-8 as a
// whole; anything else decodes byte by byte as Windows-1252, so texts saved
// on Windows are never lost.

namespace platform {

// Decodes `bytes` to UTF-16. Returns the number of code units; writes them
// to `out` when it is not null (it must hold that many), so a caller can
// measure first and then decode into storage of its own.
int NarrowToUtf16(std::string_view bytes, char16_t* out);
std::u16string NarrowToUtf16(std::string_view bytes);

// UTF-8 of `text`; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToNarrow(std::u16string_view text);

}  // namespace platform
