#pragma once
#include "framework/base/WideString.h"

class tCStream;

// The text of a resource package's first chunk (tag 0).
inline constexpr tChar kPackageSignature[] = u"TINTORA 3 RESOURCE PACKAGE FILE";

// 1 when the stream holds the package signature chunk, then positioned
// behind it; 0 otherwise (also for a null stream), rewound to its start.
// Only the first 64 KiB are searched: every package starts with it, and
// every file opened by the user is tested, large paintings included.
int IsPackageFile(tCStream* stream);
