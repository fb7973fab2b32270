#pragma once
#include "framework/base/WideString.h"

// The leading decimal number of a typed text, read the same in every
// locale (a point before the decimals); 0 when the text begins with none,
// or with one that is no finite number ("inf", "nan", "1e999").
float LeadingNumber(const tCString& text);
