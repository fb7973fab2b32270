#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

// Four integer parts separated by full stops, each decimal or hexadecimal
// after an "x", each 0 to 255, and nothing after the fourth.
int IsDottedAddress(const tCString& text);

// The address of a dotted text in network byte order, the first part in the
// lowest byte; 0 for a text that IsDottedAddress refuses.
uint32_t ParseDottedAddress(const tCString& text);
