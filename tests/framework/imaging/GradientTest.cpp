#include "framework/imaging/Gradient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/base/MemFile.h"

namespace {

// A stored gradient with the given header words and points.
void WriteGradient(tCMemFile* stream, uint32_t version, int32_t count, const std::vector<GradientPoint>& points) {
  stream->WriteUInt32(0x67726164u);
  stream->WriteUInt32(version);
  stream->WriteInt32(1);
  stream->WriteInt32(0);
  stream->WriteInt32(count);
  for (const GradientPoint& p : points) {
    stream->WriteFloat(p.position);
    stream->WriteUInt32(p.colour);
  }
  stream->SeekToStart();
}

TEST(Gradient, StoredPointsComeBackInTheirOrder) {
  const std::vector<GradientPoint> points = {{0xFF112233u, 0.0f}, {0x80FF0000u, 0.7f}, {0xFF00FF00u, 0.3f}};
  tCMemFile stream;
  WriteGradient(&stream, 1, 3, points);
  CGradient gradient(0, 0);
  ASSERT_EQ(gradient.ReadFromStream(&stream), 0);
  ASSERT_EQ(gradient.GetPointCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gradient.GetPoint(i).colour, points[i].colour);
    EXPECT_EQ(gradient.GetPoint(i).position, points[i].position);
  }
  EXPECT_EQ(gradient.GetValueMode(), 1);
  tCMemFile copy;
  ASSERT_EQ(gradient.WriteToStream(&copy), 0);
  EXPECT_EQ(copy.GetLength(), stream.GetLength());
}

TEST(Gradient, BadRecordsLeaveThePointsUnchanged) {
  struct SCase {
    uint32_t version;
    int32_t count;
    int points;
    int expected;
  } cases[] = {
      {2, 1, 1, 6},            // another version
      {1, 0x7FFFFFFF, 1, 16},  // a count far beyond the data
      {1, 3, 2, 16},           // one point short
      {1, -1, 0, 25},          // a negative count
  };
  for (const SCase& c : cases) {
    tCMemFile stream;
    WriteGradient(&stream, c.version, c.count, std::vector<GradientPoint>(c.points, {0xFF0000FFu, 0.5f}));
    CGradient gradient(0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(gradient.ReadFromStream(&stream), c.expected) << c.version << " " << c.count;
    ASSERT_EQ(gradient.GetPointCount(), 2);
    EXPECT_EQ(gradient.GetPoint(1).colour, 0xFFFFFFFFu);
  }
}

}  // namespace
