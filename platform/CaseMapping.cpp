#include "platform/CaseMapping.h"

#include <locale.h>
#include <wctype.h>

namespace platform {

namespace {

// glibc's built-in C.UTF-8 carries the Unicode simple case mappings and does
// not follow the user's locale. Created once; null when it is missing, and
// then only ASCII letters change case.
locale_t CaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

char16_t MapBeyondAscii(char16_t c, wint_t (*map)(wint_t, locale_t)) {
  const locale_t locale = CaseLocale();
  if (!locale) return c;
  const wint_t mapped = map(c, locale);
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

}  // namespace

char16_t UpperCaseChar(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  return MapBeyondAscii(c, towupper_l);
}

char16_t LowerCaseChar(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return MapBeyondAscii(c, towlower_l);
}

}  // namespace platform
