#pragma once
#include <gtest/gtest.h>

#include <string>

#include "framework/base/WideString.h"
#include "tests/framework/base/AllocationFailure.h"
#include "tests/framework/base/WideStringPrinter.h"

inline tCString Text(const std::string& utf8) {
  tCString text;
  text.AssignNarrow(utf8.c_str());
  return text;
}

// Runs `change` on a path object made from `start` with the n-th allocation
// failing, for every n up to `attempts`: the object must end with the whole
// new path (answer 0) or keep the old one, never half of it.
template <class PathObject, class Change>
void ExpectWholePathOrNone(const tChar* start, Change change, const tChar* changed, int attempts) {
  for (int succeeding = 0; succeeding < attempts; ++succeeding) {
    PathObject path{tCString(start)};
    int result = 0;
    {
      AllocationFailure failing(succeeding);
      result = change(path);
    }
    EXPECT_EQ(path.GetPath(), result ? start : changed) << "allocations allowed: " << succeeding;
  }
}
