/*
 * Hands out swatch ids from one atomic counter, so that two threads cannot draw the same one.
 */
#include "content/library/SwatchInfo.h"

#include <atomic>

int CTN3SwatchInfo::NextId() {
  static std::atomic<int> counter{0};
  return counter++;
}
