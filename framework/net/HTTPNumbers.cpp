/*
 * Reads the numbers of headers and chunk-size lines with one digit loop, shared by two parsers
 * that differ in base and in what may follow the digits.
 */
#include "framework/net/HTTPNumbers.h"

namespace {

// Results below 2^63 can be cast to int64_t without turning negative.
constexpr uint64_t kLimit = uint64_t{1} << 63;

bool IsBlank(char32_t c) { return c == ' ' || c == '\t'; }

int DigitValue(char32_t c, int base) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = static_cast<int>(c - '0');
  if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<int>(c - 'a' + 10);
  if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<int>(c - 'A' + 10);
  return digit;
}

// Digits from `at` on, up to the first character that is none; false when
// there is none or the value reaches the limit.
template <class View>
bool ReadDigits(View text, size_t& at, int base, uint64_t* value) {
  const size_t first = at;
  uint64_t result = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(static_cast<char32_t>(text[at]), base);
    if (digit < 0) break;
    // Tested before multiplying, so result cannot wrap: after 922337203685477580 a 7 still fits,
    // while an 8 would make 2^63 and is refused.
    if (result > (kLimit - 1 - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base))
      return false;
    result = result * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  *value = result;
  return at > first;
}

template <class View>
void SkipBlanks(View text, size_t& at) {
  while (at < text.size() && IsBlank(static_cast<char32_t>(text[at]))) ++at;
}

}  // namespace

bool ParseDecimalCount(std::u16string_view text, uint64_t* value) {
  size_t at = 0;
  SkipBlanks(text, at);
  if (!ReadDigits(text, at, 10, value)) return false;
  SkipBlanks(text, at);
  return at == text.size();
}

bool ParseChunkSize(std::string_view line, uint64_t* size) {
  size_t at = 0;
  SkipBlanks(line, at);
  if (!ReadDigits(line, at, 16, size)) return false;
  SkipBlanks(line, at);
  // "1A;name=x" gives 26. On other trailing text the answer is false although *size is already
  // set.
  return at == line.size() || line[at] == ';';
}
