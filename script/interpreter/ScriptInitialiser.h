#pragma once
#include "framework/base/WideString.h"

// Prepares the value text of a declaration, which may come with or without
// its "=": trims both ends and removes one leading "=" with the white space
// after it. 0 when a value text is left, 6 when nothing is.
int StripInitialiserEquals(tCString& text);
