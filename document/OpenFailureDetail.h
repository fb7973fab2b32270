#pragma once
#include "framework/base/WideString.h"

// What the box of a painting file that could not be opened says: the
// file, and below it why, in the words of the failure titles ("Invalid
// file" for damage, "Read or write error" for a file cut short or a read
// that failed, "Cannot open file"), so that the reason shows in the box
// itself, also where its title bar does not.
tCString OpenFailureDetail(const tCString& path, int code);
