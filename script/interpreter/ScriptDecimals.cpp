#include "script/interpreter/ScriptDecimals.h"

#include <charconv>
#include <string_view>

namespace {

// Longer numbers are left to the library.
constexpr size_t kMaxChars = 40;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::optional<double> ReadPlainDecimal(std::u16string_view text) {
  char copy[kMaxChars];
  size_t length = 0;
  bool point = false;
  bool digits = false;
  for (; length < text.size(); ++length) {
    const char16_t c = text[length];
    if (IsDigit(c)) {
      digits = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
    if (length == kMaxChars) return std::nullopt;
    copy[length] = static_cast<char>(c);
  }
  if (!digits) return std::nullopt;
  if (length < text.size() &&
      std::u16string_view(u"eExXpP").find(text[length]) != std::u16string_view::npos)
    return std::nullopt;
  // Both round correctly to the nearest double.
  double value = 0.0;
  const auto [end, error] = std::from_chars(copy, copy + length, value);
  if (error != std::errc() || end != copy + length) return std::nullopt;
  return value;
}
