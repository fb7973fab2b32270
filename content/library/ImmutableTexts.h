#pragma once
#include "framework/base/WideString.h"

// The text of an immutable string (folder names, extensions, file
// signatures), which never changes with the interface language; empty when
// there are no resources or the text is unset.
tCString ImmutableText(int id);
