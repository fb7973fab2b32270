/*
 * Checks how a record maps points out of its bounds to the place where they are shown, and back.
 * MapPoint scales about the centre of the bounds, turns, then adds the offset; UnmapPoint has to
 * undo those steps, and Contains has to agree with where MapPoint puts the corners. Worked numbers
 * pin the forward mapping, since a round trip alone would also pass for two mappings wrong in
 * matching ways.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "paint/XFormRecord.h"

namespace {

TEST(XFormRecordMapping, ScaleTurnAndOffsetTakeAPointWhereTheFrameShowsIt) {
  XFormRecord record;
  record.bounds = {0.0f, 0.0f, 20.0f, 20.0f};
  record.scaleX = 2.0f;
  // Rotation is counted in turns: 0.25 takes the scaled distance (2, 0) to (0, 2), with y pointing
  // down.
  record.rotation = 0.25f;
  record.offset = {10.0f, 0.0f};
  // One unit right of the centre goes two units below it, 10 to the right.
  const tCPointF mapped = record.MapPoint({11.0f, 10.0f});
  EXPECT_NEAR(mapped.x, 20.0f, 1e-4f);
  EXPECT_NEAR(mapped.y, 12.0f, 1e-4f);
  const tCPointF back = record.UnmapPoint(mapped);
  EXPECT_NEAR(back.x, 11.0f, 1e-4f);
  EXPECT_NEAR(back.y, 10.0f, 1e-4f);
  // The mirror flags are the target's to apply.
  record.flipX = 1;
  record.flipY = 1;
  EXPECT_EQ(record.MapPoint({11.0f, 10.0f}), mapped);
}

TEST(XFormRecordMapping, TheInverseUndoesTheForwardMappingOfRandomRecords) {
  std::mt19937 random(99);
  std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
  // The range leaves out 0, at which an axis would collapse and have no inverse.
  std::uniform_real_distribution<float> scale(0.02f, 50.0f);
  std::uniform_real_distribution<float> turn(-3.0f, 3.0f);
  std::bernoulli_distribution negative(0.3);
  for (int i = 0; i < 50; ++i) {
    XFormRecord record;
    const float left = coordinate(random);
    const float top = coordinate(random);
    record.bounds = {left, top, left + scale(random) * 10.0f, top + scale(random) * 10.0f};
    record.scaleX = scale(random) * (negative(random) ? -1.0f : 1.0f);
    record.scaleY = scale(random);
    record.rotation = turn(random);
    record.pivot = {coordinate(random), coordinate(random)};
    record.offset = {coordinate(random), coordinate(random)};
    const tCPointF p(coordinate(random), coordinate(random));
    const tCPointF back = record.UnmapPoint(record.MapPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f) << "record " << i;
    EXPECT_NEAR(back.y, p.y, 1e-3f) << "record " << i;
  }
}

TEST(XFormRecordMapping, TheInsideTestHoldsAtTheTurnedCornersAndFailsJustBeyond) {
  XFormRecord record;
  record.bounds = {10.0f, 20.0f, 50.0f, 40.0f};
  record.scaleX = 1.5f;
  record.scaleY = 0.5f;
  record.rotation = 0.125f;
  record.offset = {-7.0f, 3.0f};
  const tCPointF centre = record.MapPoint(record.bounds.Centre());
  const tCPointF corners[] = {{10.0f, 20.0f}, {50.0f, 20.0f}, {50.0f, 40.0f}, {10.0f, 40.0f}};
  for (const tCPointF& corner : corners) {
    const tCPointF at = record.MapPoint(corner);
    // A unit vector from the shown centre through the corner. The frame is 60 by 10 after scaling,
    // so a step of 0.01 along it is about 0.0066 in x and 0.0033 in y once back in the units of
    // the bounds.
    const tCPointF outward = (at - centre) / std::hypot(at.x - centre.x, at.y - centre.y);
    EXPECT_TRUE(record.Contains(at - outward * 0.01f)) << corner.x << ", " << corner.y;
    EXPECT_FALSE(record.Contains(at + outward * 0.01f)) << corner.x << ", " << corner.y;
  }
  EXPECT_TRUE(record.Contains(centre));
}

}  // namespace
