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

// The pieces the conversions are made of, for the other form of narrow text
// that file names take (DiskPath.h).
//
// The length (1 to 4) of the strict UTF-8 sequence (no overlong form, no
// surrogate, nothing above U+10FFFF) that `bytes` starts with, its code point
// in `code`; 0 when `bytes` does not start with one.
int DecodeUtf8Sequence(std::string_view bytes, char32_t& code);
void AppendUtf8(std::string& text, char32_t code);
void AppendUtf16(std::u16string& text, char32_t code);
// The code point at text[i], with i moved past it; an unpaired surrogate
// comes back as itself.
char32_t TakeCodePoint(std::u16string_view text, size_t& i);
bool IsSurrogate(char32_t code);

}  // namespace platform
