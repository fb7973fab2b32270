/*
 * Compares UTF-16 texts by code unit, exactly or lower-cased.
 */
#include "framework/base/WideChar.h"

int WideCompare(const char16_t* a, const char16_t* b) { return WideView(a).compare(WideView(b)); }

int WideCompareNoCase(const char16_t* a, const char16_t* b) {
  a = a ? a : u"";
  b = b ? b : u"";
  for (;; ++a, ++b) {
    const int difference = int(WideToLower(*a)) - int(WideToLower(*b));
    // Equal units with a 0 mean that both texts end here.
    if (difference != 0 || *a == 0) return difference;
  }
}
