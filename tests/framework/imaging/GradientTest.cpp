/*
 * Tests CGradient, a list of coloured points expanded into a table of 4096 colours. Points arrive
 * through AddPoint, which sorts and replaces, or from a stored stream, which keeps its own order;
 * resource records come out as AddPoint would place them. Changing a point marks the gradient
 * dirty, and GetTable gives the table for the current points. Both storage forms are built by hand
 * here, so that bad counts and positions can be checked against the result codes and the points
 * kept.
 */
#include "framework/imaging/Gradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/base/WideString.h"
#include "tests/framework/imaging/ResourceFileFixture.h"

namespace {

// A stored gradient with the given header words and points.
void WriteGradient(tCMemFile* stream, uint32_t version, int32_t count, const std::vector<GradientPoint>& points) {
  // Five 32-bit header words come before the points, and each point stores its position before its
  // colour, the reverse of GradientPoint. Loading this header gives value mode 1, so tests that
  // compare table colours switch it to 0 first.
  stream->WriteUInt32(0x67726164u);
  stream->WriteUInt32(version);
  stream->WriteInt32(1);
  stream->WriteInt32(0);
  stream->WriteInt32(count);
  for (const GradientPoint& p : points) {
    stream->WriteFloat(p.position);
    stream->WriteUInt32(p.colour);
  }
  // Without the rewind the reader would start behind the last point.
  stream->SeekToStart();
}

TEST(Gradient, StoredPointsComeBackInTheirOrder) {
  // 0.7 stands before 0.3 to show that reading a stream does not sort.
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
    // The points really written, which may be fewer than the header's count claims.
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

TEST(GradientTable, ANewRampRunsFromBlackToWhite) {
  CGradient gradient(0xFF000000u, 0xFFFFFFFFu);
  const uint32_t* table = gradient.GetTable();
  EXPECT_EQ(table[0], 0xFF000000u);
  // 2048 / 4095 x 255 = 127.53, which rounds up to 0x80.
  EXPECT_EQ(table[2048], 0xFF808080u);
  EXPECT_EQ(table[4095], 0xFFFFFFFFu);
  EXPECT_EQ(table[4096], 0u) << "the entry after the table stays zero";
  EXPECT_FALSE(gradient.IsDirty());
}

TEST(GradientTable, PointsAreInsertedReplacedAndClamped) {
  CGradient gradient(0xFF000000u, 0xFFFFFFFFu);
  // AddPoint returns the index in position order. A point at a position already taken replaces the
  // old one, so the count stays at 3 from here on.
  EXPECT_EQ(gradient.AddPoint(0xFFFF0000u, 0.5f), 1);
  EXPECT_EQ(gradient.GetPointCount(), 3);
  EXPECT_EQ(gradient.AddPoint(0xFF0000FFu, 0.5f), 1);
  EXPECT_EQ(gradient.GetPoint(1).colour, 0xFF0000FFu);
  EXPECT_EQ(gradient.AddPoint(0xFF00FF00u, 1.0f), 2);
  EXPECT_EQ(gradient.GetPoint(2).colour, 0xFF00FF00u);
  // Beyond 0..1 a position would index past the table: it takes the ends.
  EXPECT_EQ(gradient.AddPoint(0xFF111111u, 7.0f), 2);
  EXPECT_EQ(gradient.AddPoint(0xFF222222u, -3.0f), 0);
  EXPECT_EQ(gradient.GetPointCount(), 3);
  EXPECT_TRUE(gradient.IsDirty());
}

TEST(GradientTable, SpansEndWhereThePointsRound) {
  // Stored points are taken as they stand, so the first may lie inside.
  const auto single = [](GradientPoint point) {
    auto gradient = std::make_unique<CGradient>(0xFF000000u, 0xFFFFFFFFu);
    tCMemFile stream;
    WriteGradient(&stream, 1, 1, {point});
    stream.SeekToStart();
    EXPECT_EQ(gradient->ReadFromStream(&stream), 0);
    gradient->SetValueMode(0);
    return gradient;
  };
  // A first point at 0.25 ends its ramp from opaque black at round(1023.75).
  auto first = single({0xFF00FF00u, 0.25f});
  const uint32_t* table = first->GetTable();
  EXPECT_EQ(table[0], 0xFF000000u);
  // The mask leaves out green, which the next check allows a few steps below 255 because the ramp
  // reaches the point only at entry 1024.
  EXPECT_EQ(table[1023] & 0xFFFF00FFu, 0xFF000000u);
  EXPECT_GE((table[1023] >> 8) & 0xFF, 0xFCu);
  EXPECT_EQ(table[1024], 0xFF00FF00u);
  // A last point at 0.5: the rest ramps toward white, entry 4095 unwritten.
  auto last = single({0xFF0000FFu, 0.5f});
  table = last->GetTable();
  // 0.5 x 4095 = 2047.5 rounds up to entry 2048.
  EXPECT_EQ(table[2048], 0xFF0000FFu);
  EXPECT_GE((table[4094] >> 16) & 0xFF, 0xFEu);
  EXPECT_EQ(table[4095], 0u);
}

TEST(GradientTable, LookupsByRange) {
  CGradient gradient(0xFF000000u, 0xFFFFFFFFu);
  const uint32_t* table = gradient.GetTable();
  EXPECT_EQ(gradient.LookupRange(0, 100), table[0]);
  // 99 x 4096 / 100 = 4055.04, so entry 4055.
  EXPECT_EQ(gradient.LookupRange(99, 100), table[4055]);
  // Lookup takes an entry number with eight fraction bits: 0x7FF80 / 256 = 2047.5, half of 4095.
  EXPECT_EQ(gradient.LookupRange(1500, 3000), gradient.Lookup(0x7FF80));
  // Halfway between two neighbouring entries.
  CGradient steep(0xFF000000u, 0xFFFFFFFFu);
  // 0.5 rounds to entry 2048 and 0.50025 (2048.52) to 2049, so black and white become direct
  // neighbours.
  steep.AddPoint(0xFF000000u, 0.5f);
  steep.AddPoint(0xFFFFFFFFu, 0.50025f);
  const uint32_t* s = steep.GetTable();
  const uint32_t between = steep.Lookup((2048 << 8) | 0x80);
  EXPECT_GE(between & 0xFF, std::min(s[2048] & 0xFF, s[2049] & 0xFF));
  EXPECT_LE(between & 0xFF, std::max(s[2048] & 0xFF, s[2049] & 0xFF));
}

TEST(GradientTable, ValueModeAndInterpolations) {
  CGradient value(0xFF000000u, 0xFFFFFFFFu);
  value.SetValueMode(1);
  const uint32_t* table = value.GetTable();
  EXPECT_EQ(table[0], 0xFF000000u);
  EXPECT_EQ(table[4095], 0xFF00FFFFu) << "alpha and a 16-bit grey";
  EXPECT_EQ(table[2048] & 0x00FF0000u, 0u);
  // 2048 / 4095 x 65535 is about 32775.5; the tolerance of 16 is roughly the step between two
  // entries.
  EXPECT_NEAR(static_cast<int>(table[2048] & 0xFFFF), 32776, 16);
  for (int interpolation : {-1, 1}) {
    CGradient ramp(0xFF000000u, 0xFFFFFFFFu);
    ramp.SetInterpolation(interpolation);
    const uint32_t* t = ramp.GetTable();
    EXPECT_EQ(t[0], 0xFF000000u) << interpolation;
    EXPECT_EQ(t[4095], 0xFFFFFFFFu) << interpolation;
    for (int i = 1; i < 4095; ++i) ASSERT_GE(t[i] & 0xFF, t[i - 1] & 0xFF) << interpolation << " " << i;
  }
  // The smooth ramp eases in: below the linear one early on.
  CGradient linear(0xFF000000u, 0xFFFFFFFFu), smooth(0xFF000000u, 0xFFFFFFFFu);
  // Interpolation -1 is the smooth one. Entry 512 lies an eighth of the way up, where the linear
  // ramp is at about 32.
  smooth.SetInterpolation(-1);
  EXPECT_LT(smooth.GetTable()[512] & 0xFF, linear.GetTable()[512] & 0xFF);
}

}  // namespace

namespace {

// A 'grad' record: the count, then per point the colour and the position.
std::string GradientRecord(int32_t count, const std::vector<GradientPoint>& points) {
  // Unlike the stream form, a record has no version, and the colour precedes the position. The
  // bytes are copied in the machine's own order.
  std::string data(reinterpret_cast<const char*>(&count), 4);
  for (const GradientPoint& p : points) {
    data.append(reinterpret_cast<const char*>(&p.colour), 4);
    data.append(reinterpret_cast<const char*>(&p.position), 4);
  }
  return data;
}

class GradientRecordTest : public ResourceFileTest {};

}  // namespace

// Points are sorted and clamped here: in "wild" the second one, at -3, becomes 0 and takes index
// 0, while the first, at 7, becomes 1 and takes index 1.
TEST_F(GradientRecordTest, RecordPointsGoThroughAddPoint) {
  AddRecord(kResourceTypeGradient, 1, u"sunset",
            GradientRecord(3, {{0xFFFF0000u, 0.0f}, {0xFF00FF00u, 0.5f}, {0xFF0000FFu, 1.0f}}));
  AddRecord(kResourceTypeGradient, 2, u"wild", GradientRecord(2, {{0xFF00FF00u, 7.0f}, {0xFF0000FFu, -3.0f}}));
  FinishFile();
  std::unique_ptr<CGradient> gradient(CGradient::CreateFromResourceName(tCString(u"sunset"), &file, &directory));
  ASSERT_TRUE(gradient);
  ASSERT_EQ(gradient->GetPointCount(), 3);
  EXPECT_EQ(gradient->GetPoint(0).colour, 0xFFFF0000u);
  EXPECT_EQ(gradient->GetPoint(1).position, 0.5f);
  EXPECT_EQ(gradient->GetPoint(2).colour, 0xFF0000FFu);
  EXPECT_EQ(gradient->GetTable()[4095], 0xFF0000FFu);
  // Positions outside 0..1 take the end points instead of indexing past
  // the table.
  CGradient wild(0xFF000000u, 0xFFFFFFFFu);
  ASSERT_EQ(wild.LoadFromResourceId(2, &file, &directory), 0);
  ASSERT_EQ(wild.GetPointCount(), 2);
  EXPECT_EQ(wild.GetPoint(0).colour, 0xFF0000FFu);
  EXPECT_EQ(wild.GetPoint(1).colour, 0xFF00FF00u);
  EXPECT_EQ(wild.GetPoint(1).position, 1.0f);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(GradientRecordTest, BadRecordsAreReported) {
  // In "huge", 0x10000000 points of 8 bytes make 2^31 bytes, one more than a signed 32-bit size
  // can hold. "short" claims one point but has half of one. A negative count answers 16 here,
  // where the stream form answers 25.
  struct SCase {
    const char16_t* name;
    std::string data;
    int expected;
    const char16_t* text;
  } cases[] = {
      {u"huge", GradientRecord(0x10000000, {{0xFF00FF00u, 0.5f}}), 16, u"Error reading number of gradient items."},
      {u"negative", GradientRecord(-1, {}), 16, u"Error reading number of gradient items."},
      {u"empty", std::string(), 16, u"Error reading number of gradient items."},
      {u"short", GradientRecord(1, {}) + std::string(4, '\0'), 16, u"Error reading number of gradient items."},
  };
  for (const SCase& c : cases) AddRecord(kResourceTypeGradient, 0, c.name, c.data);
  FinishFile();
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::u16string(c.name).size());
    // Cleared per case, so that the one expected box belongs to this load.
    boxes.boxes.clear();
    CGradient gradient(0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(gradient.LoadFromResourceName(tCString(c.name), &file, &directory), c.expected);
    EXPECT_EQ(gradient.GetPointCount(), 2);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(c.text), std::u16string::npos);
  }
  EXPECT_EQ(CGradient::CreateFromResourceName(tCString(u"absent"), &file, &directory), nullptr);
}

TEST(Gradient, StoredPositionsAreClamped) {
  tCMemFile stream;
  WriteGradient(&stream, 1, 2, {{0xFF0000FFu, -2.0f}, {0xFF00FF00u, 9.0f}});
  CGradient gradient(0, 0);
  ASSERT_EQ(gradient.ReadFromStream(&stream), 0);
  // Stream positions are clamped like those given to AddPoint, although their order is kept.
  EXPECT_EQ(gradient.GetPoint(0).position, 0.0f);
  EXPECT_EQ(gradient.GetPoint(1).position, 1.0f);
  // In value mode 1, which the header sets, the entry would hold a 16-bit grey instead of this
  // colour.
  gradient.SetValueMode(0);
  EXPECT_EQ(gradient.GetTable()[4095], 0xFF00FF00u);
}
