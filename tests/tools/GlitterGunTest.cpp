/*
 * Holds the glitter tool's settings and its sizing formulas to worked numbers, without laying any
 * paint. Values go in through SetProperty or a block in a memory file and come back through the
 * getters, which shows where each route limits them: a block is held to its ranges, a value set
 * directly is not. The other tests feed sizes, pressures and tilts to the formulas that a burst
 * uses. ToolSizeScale is shared by the whole program, so it must be back at 1 before another test
 * runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/base/MemFile.h"
#include "paint/ToolSizeScale.h"
#include "tools/GlitterGun.h"
#include "tools/base/ToolProperty.h"

namespace {

TEST(GlitterGunTest, FreshAndResetToolsHoldTheDefaults) {
  CGlitterGun glitter;
  const auto expectDefaults = [](const CGlitterGun& tool) {
    EXPECT_EQ(tool.GetToolId(), 4913);
    EXPECT_EQ(tool.GetReservedValue(), 0.0f);
    EXPECT_EQ(tool.GetGlitterSize(), 0.25f);
    EXPECT_EQ(tool.GetColourVariation(), 0.0f);
    EXPECT_EQ(tool.GetGlitterShape(), 0);
  };
  expectDefaults(glitter);
  // Each of these three settings must leave its default first, or the check after the reset would
  // prove nothing.
  glitter.SetProperty(CGlitterGun::kGlitterSizeId, 0.9f);
  glitter.SetProperty(CGlitterGun::kGlitterShapeId, 3.0f);
  glitter.SetProperty(CGlitterGun::kColourVariationId, 0.4f);
  glitter.ResetToDefaults();
  expectDefaults(glitter);
}

TEST(GlitterGunTest, SettingsBlockRoundTripsAndScalesTheSizeOnce) {
  CGlitterGun glitter;
  glitter.SetProperty(CGlitterGun::kGlitterSizeId, 0.75f);
  glitter.SetProperty(CGlitterGun::kGlitterShapeId, 3.0f);
  glitter.SetProperty(CGlitterGun::kColourVariationId, 0.4f);
  tCMemFile file;
  ASSERT_EQ(glitter.WriteSettings(&file), 0);
  ASSERT_EQ(file.GetLength(), 16);
  for (const float scale : {1.0f, 2.0f}) {
    ToolSizeScale = scale;
    CGlitterGun other;
    // Writing, and the round before, leave the position at the end of the block.
    file.SeekToStart();
    ASSERT_EQ(other.ReadSettings(&file, 16), 0);
    ToolSizeScale = 1.0f;
    // Doubled past 1 and not held back again.
    EXPECT_EQ(other.GetGlitterSize(), 0.75f * scale);
    EXPECT_EQ(other.GetGlitterShape(), 3);
    EXPECT_FLOAT_EQ(other.GetColourVariation(), 0.4f);
    EXPECT_EQ(other.GetReservedValue(), 0.0f);
  }
}

TEST(GlitterGunTest, ABlockWithoutTheShapeKeepsItAndShapesOutsideAreHeldToTheChoices) {
  // Lays a block in the order it is read: reserved value, size, colour variation, then the shape
  // if given. That makes 12 bytes without a shape and 16 with one. The 2 and -1 lie outside 0 to 1
  // and must read back as 1 and 0.
  const auto block = [](tCMemFile* file, float size, const int* shape) {
    file->WriteFloat(2.0f);
    file->WriteFloat(size);
    file->WriteFloat(-1.0f);
    if (shape) file->WriteLong(*shape);
    file->SeekToStart();
  };
  CGlitterGun glitter;
  glitter.SetProperty(CGlitterGun::kGlitterShapeId, 2.0f);
  tCMemFile shortBlock;
  block(&shortBlock, 1.7f, nullptr);
  ASSERT_EQ(glitter.ReadSettings(&shortBlock, 12), 0);
  EXPECT_EQ(glitter.GetGlitterShape(), 2);
  EXPECT_EQ(glitter.GetGlitterSize(), 1.0f);
  EXPECT_EQ(glitter.GetReservedValue(), 1.0f);
  EXPECT_EQ(glitter.GetColourVariation(), 0.0f);
  const struct {
    int written;
    int read;
  } shapes[] = {{-3, 0}, {9, 4}, {4, 4}, {1, 1}};
  for (const auto& shape : shapes) {
    tCMemFile file;
    block(&file, 0.5f, &shape.written);
    ASSERT_EQ(glitter.ReadSettings(&file, 16), 0);
    EXPECT_EQ(glitter.GetGlitterShape(), shape.read) << shape.written;
  }
  // Set from outside, the size is kept as given.
  glitter.SetProperty(CGlitterGun::kGlitterSizeId, 1.7f);
  EXPECT_EQ(glitter.GetProperty(CGlitterGun::kGlitterSizeId), 1.7f);
}

// 2.5 goes down to 2 and 3.5 up to 4. 7 stays 7, as only a block read holds the shape to 0 to 4.
TEST(GlitterGunTest, TheShapeIsRoundedHalvesToEven) {
  CGlitterGun glitter;
  const struct {
    float set;
    float read;
  } cases[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {1.4f, 1.0f}, {7.0f, 7.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(glitter.SetProperty(CGlitterGun::kGlitterShapeId, c.set), 0);
    EXPECT_EQ(glitter.GetProperty(CGlitterGun::kGlitterShapeId), c.read) << c.set;
  }
}

// The ends fit 5 + 81 * size without pressure and 5 + 135 * size at full pressure: size 0.5 gives
// 45.5 and 72.5.
TEST(GlitterGunTest, NibGrowsAlongAQuarterCircleAndSpacingFollowsIt) {
  CGlitterGun glitter;
  const struct {
    float size;
    float pressure;
    float nib;
  } cases[] = {
      {0.5f, 0.0f, 45.5f}, {0.5f, 1.0f, 72.5f}, {10.0f, 0.0f, 815.0f}, {10.0f, 1.0f, 1355.0f}};
  for (const auto& c : cases) {
    glitter.SetSize(c.size);
    EXPECT_FLOAT_EQ(glitter.GetNibSize(c.pressure), c.nib) << c.size << " " << c.pressure;
  }
  glitter.SetSize(0.5f);
  // On a quarter circle, half pressure gives 1 - sqrt(1 - 0.25), about 0.134 of the 27 between the
  // ends, so about 49.1. A straight line would give 59.
  const float half = glitter.GetNibSize(0.5f);
  EXPECT_GT(half, 45.5f + 27.0f * 0.1f);
  EXPECT_LT(half, 45.5f + 27.0f * 0.2f);
  EXPECT_FLOAT_EQ(glitter.GetDabSpacing(48.0f), 4.0f);
}

TEST(GlitterGunTest, ListsSixPropertiesInOrder) {
  CGlitterGun glitter;
  EXPECT_EQ(glitter.ListProperties(nullptr), 0);
  tCArray<CToolProperty*> list;
  ASSERT_EQ(glitter.ListProperties(&list), 0);
  const std::vector<int> want = {CToolProperty::kMousePressureId, CGlitterGun::kGlitterSizeId,
                                 CGlitterGun::kGlitterShapeId,    CGlitterGun::kColourVariationId,
                                 CToolProperty::kActionId,        CToolProperty::kSizeId};
  ASSERT_EQ(list.GetCount(), static_cast<int>(want.size()));
  for (int i = 0; i < list.GetCount(); ++i) {
    EXPECT_EQ(list[i]->id, want[i]);
    const bool shape = list[i]->id == CGlitterGun::kGlitterShapeId;
    EXPECT_EQ(list[i]->kind, shape ? CToolProperty::kChoice : list[i]->kind);
    EXPECT_EQ(list[i]->count, shape ? 5 : 0);
    EXPECT_EQ(list[i]->listId, shape ? 50100 : 0);
    EXPECT_EQ(list[i]->imageListId, shape ? 50105 : 0);
    // The list holds bare pointers, so the caller frees the entries.
    delete list[i];
  }
}

// The flake sizes fit 1.6 + 5.2 * size, so 0.25 gives 2.9. Negative sizes and NaN count as 0, and
// the top is 16777216.
TEST(GlitterGunTest, FlakeSizeAndAltitudeStayInTheirRanges) {
  CGlitterGun glitter;
  const struct {
    float size;
    float flake;
  } sizes[] = {{0.25f, 2.9f}, {0.0f, 1.6f}, {-2.0f, 1.6f}, {NAN, 1.6f}, {1.0f, 6.8f},
                 {3.4e38f, 16777216.0f}};
  for (const auto& s : sizes) {
    glitter.SetProperty(CGlitterGun::kGlitterSizeId, s.size);
    EXPECT_FLOAT_EQ(glitter.FlakeSize(), s.flake) << s.size;
  }
  // The two tilts are averaged, then held to 0.05 to 1: 0 and 0.02 average 0.01 and give 0.05. Two
  // zeros are the exception and count as upright.
  const struct {
    float previous, current, altitude;
  } tilts[] = {{0.0f, 0.0f, 1.0f}, {0.6f, 0.4f, 0.5f},   {0.0f, 0.02f, 0.05f},
               {1.0f, 1.0f, 1.0f}, {-0.5f, 0.3f, 0.05f}, {1.4f, 1.2f, 1.0f}};
  for (const auto& t : tilts) {
    EXPECT_FLOAT_EQ(CGlitterGun::BurstAltitude(t.previous, t.current), t.altitude)
        << t.previous << " " << t.current;
  }
  EXPECT_FLOAT_EQ(CGlitterGun::BurstDensity(0.0f), 0.0004f);
  EXPECT_FLOAT_EQ(CGlitterGun::BurstDensity(1.0f), 0.0204f);
}

}  // namespace
