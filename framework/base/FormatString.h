#pragma once
#include "framework/base/WideString.h"

// printf-style formatting into a wide buffer of `size` characters, the
// terminating zero included, in the "C" locale whatever locale the process
// runs in. The values are numbers (the conversions of the C library's narrow
// printf); the format text may hold any characters. Nothing is written past
// `size`. Returns the count of characters written before the zero, or -1
// when the text did not fit (the buffer then holds as much as fitted) or
// the format was refused.
int FormatString(tChar* buffer, int size, const tChar* format, ...);
