#pragma once
#include "framework/base/WideString.h"

// A typed percentage read as the "C" locale reads it, whatever the user's
// locale: blanks around it allowed, nothing else. A number too large to
// hold comes back as an infinity of its sign. False for empty text, text
// that is no number, and NaN.
bool ReadPercentText(const tCString& text, double* percent);
