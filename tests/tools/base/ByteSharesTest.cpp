#include <gtest/gtest.h>

#include "tools/base/ByteShares.h"

namespace {

TEST(ByteShares, EveryShareIsTheDivisionsFloat) {
  // Divided at run time, not folded into a constant by the compiler.
  volatile float by = 255.0f;
  for (int b = 0; b < 256; ++b) {
    const float divided = static_cast<float>(b) / by;
    ASSERT_EQ(kShareOf255[static_cast<size_t>(b)], divided) << b;
  }
}

}  // namespace
