#pragma once
#include "framework/base/WideString.h"

// Opens a web address that came from outside (the update server's news, or
// a link string) in the desktop's browser. Only "http://" and "https://"
// addresses without control characters are handed on, as the one argument
// of the desktop's opener and never through a shell; anything else, a file
// path or another scheme among them, is refused with 6. Otherwise the
// opener's result.
int OpenWebAddress(const tCString& address);

// Whether the address is one OpenWebAddress hands on.
bool IsWebAddress(const tCString& address);

// What hands an accepted address on; tests record it in place of the
// desktop. Returns the opener it replaced; null restores the desktop's.
using WebAddressOpener = int (*)(const tCString& address);
WebAddressOpener SetWebAddressOpener(WebAddressOpener opener);
