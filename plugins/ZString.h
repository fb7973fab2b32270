#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

// A string object of the host's "AS ZString Suite": its text and the number
// of references the plug-in holds. It is allocated through the memory hooks.
struct SPSZString {
  tCString text;
  int32_t refCount = 1;

  // Drops one reference; the last frees the text and then the object through
  // the free hook. A null string is ignored.
  static void Release(SPSZString* string);
};
