#include "platform/NumberText.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

// std::to_chars is specified to print as printf does in the "C" locale and
// never looks at the process locale, so it serves all four formats.

namespace platform {

namespace {

// Digits a double can have behind the point before only zeros follow
// (the exact expansion of the smallest subnormal).
constexpr int kMaxFractionDigits = 1074;
// Sign, the 309 digits of the largest double, the point and the fraction.
constexpr int kMaxFixedChars = 1 + 309 + 1 + kMaxFractionDigits;

int Widen(std::span<char16_t> out, const char* text, const char* end) {
  const auto count = std::min<size_t>(static_cast<size_t>(end - text), out.size());
  std::copy_n(text, count, out.begin());
  return static_cast<int>(count);
}

}  // namespace

int PrintInt(std::span<char16_t> out, int value) {
  char text[16];
  return Widen(out, text, std::to_chars(text, text + sizeof text, value).ptr);
}

int PrintUnsigned(std::span<char16_t> out, unsigned value) {
  char text[16];
  return Widen(out, text, std::to_chars(text, text + sizeof text, value).ptr);
}

int PrintGeneral(std::span<char16_t> out, double value) {
  char text[32];
  return Widen(out, text,
               std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr);
}

int PrintRoundTrip(std::span<char16_t> out, float value) {
  // The largest float has 39 digits before the point; the smallest
  // subnormal's shortest form 45 behind it ("0.", 44 zeros and a 1).
  char text[kMaxRoundTripChars + 2];
  return Widen(out, text,
               std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr);
}

int PrintFixed(std::span<char16_t> out, double value, int decimals) {
  if (decimals < 0) decimals = 6;  // as printf takes a negative precision: as if none was given
  char text[kMaxFixedChars];
  const int exact = std::min(decimals, kMaxFractionDigits);
  int count =
      Widen(out, text,
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, exact).ptr);
  if (std::isfinite(value)) {
    for (int zeros = decimals - exact; zeros > 0 && static_cast<size_t>(count) < out.size();
         --zeros)
      out[count++] = u'0';
  }
  return count;
}

double ParseLeadingReal(const char* text) {
  if (!text) return 0;
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
  return cLocale ? strtod_l(text, nullptr, cLocale) : std::strtod(text, nullptr);
}

double ParseLeadingReal(std::u16string_view text) {
  // Numbers of script and settings lines are short: no allocation for them.
  char shortCopy[64];
  std::string longCopy;
  char* copy = shortCopy;
  if (text.size() >= sizeof shortCopy) {
    longCopy.resize(text.size() + 1);
    copy = longCopy.data();
  }
  size_t count = 0;
  while (count < text.size() && text[count] != 0 && text[count] < 0x80) {
    copy[count] = static_cast<char>(text[count]);
    ++count;
  }
  copy[count] = 0;
  return ParseLeadingReal(copy);
}

}  // namespace platform
