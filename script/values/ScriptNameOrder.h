#pragma once
#include "framework/base/WideString.h"

// -1, 0 or 1 as the key's name sorts before, with or after the entry's:
// code unit by code unit as unsigned 16-bit numbers, a name before every
// longer name it begins, the empty name first. No case folding: "B" sorts
// before "a".
int CompareScriptNames(const tCString& key, const tCString& entry);
