/*
 * Checks the per-pixel functions that lay one colour on another and join two depths, and how a
 * pair of them is chosen. Colour combiners write through their first argument and return it; depth
 * combiners return a plain value. The pair keeps its colour and depth halves apart, while the
 * current normal combiner is a separate variable that each thread has for itself.
 */
#include <gtest/gtest.h>

#include <thread>

#include "paint/blend/DepthCombiners.h"
#include "paint/blend/NormalCombiners.h"
#include "paint/blend/PaintCombiners.h"

namespace {

struct ColourCase {
  const char* name;
  tColourCombiner combiner;
  PixelARGB base, top, expected;
};

TEST(NormalCombinersTest, LayColourInLinearLight) {
  // Mixing happens in linear light, so white at alpha 128 on black gives 0xAA (170), not the 128
  // that mixing the bytes would give. NormalOpaque takes the base as covering whatever its alpha,
  // which is why a clear black base gives the same 0xAAAAAA as an opaque one.
  const ColourCase cases[] = {
      {"copy keeps a transparent top", NormalCopy, 0xFF112233u, 0x00ABCDEFu, 0x00ABCDEFu},
      {"opaque: transparent top keeps base", NormalOpaque, 0x00123456u, 0x00FFFFFFu, 0x00123456u},
      {"opaque: opaque top", NormalOpaque, 0xFF000000u, 0xFF123456u, 0xFF123456u},
      {"opaque: white 128 on black", NormalOpaque, 0xFF000000u, 0x80FFFFFFu, 0xFFAAAAAAu},
      {"opaque: black 128 on white", NormalOpaque, 0xFFFFFFFFu, 0x80000000u, 0xFFA9A9A9u},
      {"opaque: on transparent base", NormalOpaque, 0x00000000u, 0x80FFFFFFu, 0xFFAAAAAAu},
      {"over: transparent top keeps base", NormalOver, 0x40123456u, 0x00FFFFFFu, 0x40123456u},
      {"over: opaque top", NormalOver, 0x40123456u, 0xFF654321u, 0xFF654321u},
      {"over: transparent base", NormalOver, 0x00123456u, 0x40FFFFFFu, 0x40FFFFFFu},
      {"over: opaque base", NormalOver, 0xFF000000u, 0x80FFFFFFu, 0xFFAAAAAAu},
      {"over: 128 on 128", NormalOver, 0x80000000u, 0x80FFFFFFu, 0xC0C9C9C9u},
  };
  for (const ColourCase& c : cases) {
    // A start value that no case expects, so a combiner that wrote nothing would show.
    PixelARGB out = 0x12345678u;
    EXPECT_EQ(c.combiner(&out, c.base, c.top, &g_paintGammaTable), &out) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(DepthCombinersTest, CombineDepthsByBumpMode) {
  struct Case {
    const char* name;
    tDepthCombiner combiner;
    int base, layer, weight, expected;
  };
  // The sum 70000 stops at 65535. The lerp figures fit steps in 256ths: 1000 x 129/256 = 503.9
  // gives 504, 1000 x 1/256 = 3.9 takes 4 off to 996, and weight 255 reaches the layer exactly.
  const Case cases[] = {
      {"max", DepthMax, 100, 40, 0, 100},          {"max ignores weight", DepthMax, 100, 40, 255, 100},
      {"add", DepthAdd, 100, 40, 17, 140},         {"add saturates", DepthAdd, 60000, 10000, 0, 65535},
      {"lerp full", DepthLerp, 100, 40, 255, 40},  {"lerp none", DepthLerp, 100, 40, 0, 100},
      {"lerp up", DepthLerp, 0, 1000, 128, 504},   {"lerp down", DepthLerp, 1000, 0, 1, 996},
  };
  for (const Case& c : cases) EXPECT_EQ(c.combiner(c.base, c.layer, c.weight), c.expected) << c.name;
}

TEST(DepthCombinersTest, SelectByBumpBlendMode) {
  SPaintCombiners pair;
  EXPECT_EQ(pair.colourCombiner, NormalOpaque);
  EXPECT_EQ(pair.depthCombiner, DepthMax);
  const struct {
    int mode;
    // The pair is kept from case to case, so mode 0 after mode 2 must replace DepthAdd, not leave
    // it.
    tDepthCombiner expected;
  } cases[] = {{1, DepthLerp}, {2, DepthAdd}, {0, DepthMax}, {7, DepthMax}, {-1, DepthMax}};
  for (const auto& c : cases) {
    // Differs from the default, so a selector that reset the colour half would be noticed.
    pair.colourCombiner = NormalCopy;
    SelectDepthCombiner(&pair, c.mode);
    EXPECT_EQ(pair.depthCombiner, c.expected) << c.mode;
    EXPECT_EQ(pair.colourCombiner, NormalCopy) << "the colour half stays";
  }
}

TEST(NormalCombinersTest, CurrentNormalCombinerBelongsToTheThread) {
  // Earlier tests of this thread may have chosen another; a new thread
  // starts from the opaque one whatever this one holds.
  CurrentNormalCombiner = NormalCopy;
  tColourCombiner seenByWorker = nullptr;
  std::thread worker([&] {
    seenByWorker = CurrentNormalCombiner;
    CurrentNormalCombiner = NormalOver;
  });
  // The join must come before the reads below: it orders the worker's write to seenByWorker ahead
  // of them.
  worker.join();
  EXPECT_EQ(seenByWorker, NormalOpaque);
  EXPECT_EQ(CurrentNormalCombiner, NormalCopy);
  // Put back so that later tests on this thread start from the default.
  CurrentNormalCombiner = NormalOpaque;
}

}  // namespace
