#include <gtest/gtest.h>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/GrainPool.h"

namespace {

// A grain of the width, three rows high, every byte the value.
struct Filled : CImage8 {
  Filled(int width, int value) : CImage8(width, 3) { CImNav8(this).Fill(value); }
};

TEST(GrainPoolTest, KeepsACopyUnderAKeyOfItsOwn) {
  CGrainPool pool;
  uint64_t key = 0;
  {
    Filled grain(4, 0x5A);
    key = pool.Keep(grain, 0);
    ASSERT_NE(key, 0u);
    EXPECT_EQ(pool.Keep(grain, key), key);
    CImNav8(&grain).Fill(0);
  }
  const CImage8* kept = pool.Find(key);
  ASSERT_NE(kept, nullptr);
  CImNav8 nav(const_cast<CImage8*>(kept));
  EXPECT_EQ(nav.GetWidth(), 4);
  EXPECT_EQ(nav.GetRow(2)[3], 0x5A);
}

TEST(GrainPoolTest, AKeyLetGoIsNeverGivenAgain) {
  CGrainPool pool;
  const Filled first(4, 1);
  const uint64_t old = pool.Keep(first, 0);
  pool.Clear();
  EXPECT_EQ(pool.Find(old), nullptr);
  // A key the pool no longer holds is not taken back for another image.
  const Filled second(6, 2);
  const uint64_t fresh = pool.Keep(second, old);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(pool.Find(old), nullptr);
  ASSERT_NE(pool.Find(fresh), nullptr);
  EXPECT_EQ(pool.Find(fresh)->GetWidth(), 6);
}

TEST(GrainPoolTest, AnImageWithoutPixelsIsNotKept) {
  CGrainPool pool;
  const CImage8 empty;
  EXPECT_EQ(pool.Keep(empty, 0), 0u);
  EXPECT_EQ(pool.Find(0), nullptr);
}

}  // namespace
