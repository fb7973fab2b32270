/*
 * Converts text between narrow bytes and UTF-16. Reading tries the whole input as strict UTF-8
 * and, at the first bad sequence, starts again from the first byte as Windows-1252, so one text
 * never mixes the two. Both decoders only count when the output pointer is null, which lets the
 * string overload measure, allocate and then decode. Writing goes code point by code point, so
 * surrogate pairs are joined before they are encoded.
 */
#include "platform/TextCodec.h"

#include <array>

namespace platform {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes it
// leaves undefined keep their own value, as Windows itself decodes them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int DecodeWindows1252(std::string_view bytes, char16_t* out) {
  if (out) {
    for (const char byte : bytes) {
      const auto b = static_cast<unsigned char>(byte);
      *out++ = b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : b;
    }
  }
  // One unit per byte. UTF-8 never yields more units than bytes, so this pass covers whatever a
  // failed UTF-8 attempt left in `out`.
  return static_cast<int>(bytes.size());
}

// Strict UTF-8 as a whole: the UTF-16 unit count, or -1 as soon as the
// bytes are not UTF-8; units already written to `out` are then overwritten
// by the fallback.
int DecodeUtf8(std::string_view bytes, char16_t* out) {
  int units = 0;
  while (!bytes.empty()) {
    char32_t code;
    const int length = DecodeUtf8Sequence(bytes, code);
    if (length == 0) return -1;
    bytes.remove_prefix(static_cast<size_t>(length));
    if (code >= 0x10000) {
      if (out) {
        // U+1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give 0xD83D, the lower
        // ten 0x200 give 0xDE00.
        out[units] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        out[units + 1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
      }
      units += 2;
    } else {
      if (out) out[units] = static_cast<char16_t>(code);
      units += 1;
    }
  }
  return units;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

int DecodeUtf8Sequence(std::string_view bytes, char32_t& code) {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  size_t trailing;
  // 0xC0 and 0xC1 are refused as leads because they could only begin overlong forms of codes below
  // 0x80.
  if (lead < 0x80) {
    code = lead, trailing = 0;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    code = lead & 0x1F, trailing = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    code = lead & 0x0F, trailing = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    code = lead & 0x07, trailing = 3;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input fails here, before the loop can read past it.
  if (bytes.size() <= trailing) return 0;
  for (size_t k = 1; k <= trailing; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) return 0;
    // E2 82 AC: 0x02 becomes 0x82, then 0x20AC.
    code = (code << 6) | (next & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 80 has the right shape but is overlong.
  // `code` is already overwritten when 0 is returned.
  if (trailing == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return 0;
  if (trailing == 3 && (code < 0x10000 || code > 0x10FFFF)) return 0;
  return static_cast<int>(trailing) + 1;
}

void AppendUtf8(std::string& text, char32_t code) {
  // The code is not checked: a surrogate would come out as three bytes that DecodeUtf8Sequence
  // refuses.
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendUtf16(std::u16string& text, char32_t code) {
  if (code >= 0x10000) {
    text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
  } else {
    text += static_cast<char16_t>(code);
  }
}

char32_t TakeCodePoint(std::u16string_view text, size_t& i) {
  // `i` must be below text.size() on entry.
  const char32_t c = text[i++];
  if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i]))
    return 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  return c;
}

bool IsSurrogate(char32_t code) { return IsHighSurrogate(code) || IsLowSurrogate(code); }

int NarrowToUtf16(std::string_view bytes, char16_t* out) {
  const int units = DecodeUtf8(bytes, out);
  return units >= 0 ? units : DecodeWindows1252(bytes, out);
}

std::u16string NarrowToUtf16(std::string_view bytes) {
  std::u16string text(static_cast<size_t>(NarrowToUtf16(bytes, nullptr)), u'\0');
  NarrowToUtf16(bytes, text.data());
  return text;
}

std::string Utf16ToNarrow(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t code = TakeCodePoint(text, i);
    // Pairs are already joined, so a surrogate seen here is unpaired.
    AppendUtf8(narrow, IsSurrogate(code) ? 0xFFFD : code);
  }
  return narrow;
}

}  // namespace platform
