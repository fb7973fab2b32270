/*
 * Pulls single values out of recorded event text: ValueAt finds where a key's value starts, and
 * the two readers turn what stands there into a float or a 0/1 flag.
 */
#include "ui/dialogs/ReplayText.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "framework/base/Result.h"

namespace {

// Where the key's value starts, or npos.
size_t ValueAt(std::u16string_view text, std::u16string_view key) {
  const size_t at = text.find(key);
  if (at == std::u16string_view::npos) return at;
  size_t value = at + key.size();
  while (value < text.size() && text[value] == u' ') ++value;
  return value;
}

}  // namespace

int ReadReplayReal(std::u16string_view text, std::u16string_view key, float& value) {
  const size_t at = ValueAt(text, key);
  if (at == std::u16string_view::npos) return kResultSuccess;
  std::string digits;
  for (size_t i = at; i < text.size() && digits.size() < 64; ++i) {
    const char16_t c = text[i];
    if (c > 0x7F || c == u'\t' || c == u' ') break;
    digits.push_back(static_cast<char>(c));
  }
  // Recorded with a decimal point whatever the painter's locale.
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
  char* end = nullptr;
  const float read = cLocale ? strtof_l(digits.c_str(), &end, cLocale)
                             : std::strtof(digits.c_str(), &end);
  // An empty value or one without a leading number fails before value is touched; "12px" still
  // reads as 12.
  if (digits.empty() || end == digits.c_str()) return kResultBadParameter;
  value = read;
  return kResultSuccess;
}

void ReadReplayFlag(std::u16string_view text, std::u16string_view key, int& flag) {
  const size_t at = ValueAt(text, key);
  if (at == std::u16string_view::npos) return;
  // ValueAt returns at most the text's length, where substr gives an empty string, so a key
  // without a value clears the flag.
  flag = text.substr(at, 3) == u"YES" ? 1 : 0;
}
