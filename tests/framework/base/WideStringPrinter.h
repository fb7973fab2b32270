#pragma once
#include <ostream>

#include "framework/base/WideString.h"

// Lets GoogleTest show a tCString in failure messages.
inline void PrintTo(const tCString& text, std::ostream* os) {
  *os << '"' << text.ToNarrow() << '"';
}
