#include "script/interpreter/ScriptDecimals.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

// Longer numbers are left to the library.
constexpr size_t kMaxChars = 40;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An exponent or hexadecimal digits, with which the library reads on.
bool GoesOnForTheLibrary(char16_t c) {
  switch (c) {
    case u'e':
    case u'E':
    case u'x':
    case u'X':
    case u'p':
    case u'P':
      return true;
    default:
      return false;
  }
}

// Up to this many digits make a whole number below 2^53, and a power of
// ten up to 10^15 is exact too.
constexpr int kExactDigits = 15;
constexpr double kPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

}  // namespace

std::optional<double> ReadPlainDecimal(std::u16string_view text) {
  size_t length = 0;
  bool point = false;
  int digits = 0;
  int decimals = 0;
  uint64_t whole = 0;
  for (; length < text.size(); ++length) {
    const char16_t c = text[length];
    if (IsDigit(c)) {
      ++digits;
      decimals += point;
      if (digits <= kExactDigits) whole = whole * 10 + static_cast<uint64_t>(c - u'0');
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
    if (length == kMaxChars) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  if (length < text.size() && GoesOnForTheLibrary(text[length])) return std::nullopt;
  // The digits as a whole number and the power of ten are both exact in a
  // double, so one division rounds correctly, as the library does.
  if (digits <= kExactDigits)
    return static_cast<double>(static_cast<int64_t>(whole)) / kPowersOfTen[decimals];
  // Only the long numbers the library reads need the characters narrowed.
  char copy[kMaxChars];
  for (size_t i = 0; i < length; ++i) copy[i] = static_cast<char>(text[i]);
  double value = 0.0;
  const auto [end, error] = std::from_chars(copy, copy + length, value);
  if (error != std::errc() || end != copy + length) return std::nullopt;
  return value;
}
