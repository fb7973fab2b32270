/*
 * Checks an address and passes an accepted one to the function in gOpener, which starts as the
 * desktop's opener and can be swapped. The check runs before the call, so a replacement opener
 * sees accepted addresses only.
 */
#include "update/WebAddress.h"

#include <algorithm>

#include "framework/base/BasePath.h"
#include "framework/base/Result.h"

namespace {

int OpenInBrowser(const tCString& address) { return ShellOpen(address); }

WebAddressOpener gOpener = OpenInBrowser;

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char16_t a, char16_t b) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
    return lower(a) == lower(b);
  });
}

}  // namespace

bool IsWebAddress(const tCString& address) {
  const std::u16string_view text = address.View();
  if (!StartsWithIgnoringCase(text, u"http://") && !StartsWithIgnoringCase(text, u"https://"))
    return false;
  // A line break or other control character has no place in an address and
  // could split it for whatever reads it next.
  return std::none_of(text.begin(), text.end(),
                      [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

int OpenWebAddress(const tCString& address) {
  if (!IsWebAddress(address)) return kResultBadParameter;
  return gOpener(address);
}

WebAddressOpener SetWebAddressOpener(WebAddressOpener opener) {
  const WebAddressOpener previous = gOpener;
  // Null falls back to the desktop's opener, so OpenWebAddress can call gOpener without a test.
  gOpener = opener ? opener : OpenInBrowser;
  return previous;
}
