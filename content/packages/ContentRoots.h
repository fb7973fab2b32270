#pragma once
#include "framework/base/WideString.h"

// The folder's path ending in one separator.
tCString WithSeparator(const tCString& folder);

// Whether the root, ending in its separator, is one of the content roots
// installations write below: a kind's root, or one tool's folder below the
// tool-presets root.
bool IsContentRoot(const tCString& root);
