/*
 * Checks how a single script line becomes a stroke point or a stroke head, without playing a
 * script. The tests put text in the manager's current line, call the reading method directly and
 * compare its result code and the fields it left. Draw state, placement and playback scale all
 * shape the reading and stay set until changed, so the order in which a test sets them matters.
 * The last test records a stroke and reads the recorder's own lines back.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/script/recorder/ScriptManagerTesting.h"
#include "tools/base/StrokeBeginRecord.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNone = CScriptManager::kNoPoint;

// What a point line left in a fresh point: the position, pressure, tilt,
// rotation and the two flags.
struct Read {
  // Zero is success. In an expected value a negative number stands for any failure, while a
  // positive one must match exactly.
  int result;
  float x, y, pressure, tilt, rotation;
  int turnBack, inverted;
};

class ScriptStrokeFieldsTest : public ScriptRecordingTest {
 protected:
  Read ReadPoint(const char16_t* line) {
    manager->GetCurrentLine() = line;
    SStylusPoint point;
    // Starting at kNone tells a position that was never read from a true (0, 0). The other fields
    // keep what a new point has, such as pressure 0 and tilt 1.
    point.x = point.y = kNone;
    const int result = manager->ReadStrokePointFields(point);
    EXPECT_EQ(manager->GetCurrentLine(), line) << "the line is searched, not consumed";
    return {result,         point.x,        point.y,
            point.pressure, point.tilt,     point.rotation,
            point.TurnBackFlag(), point.InvertedFlag()};
  }
  void ExpectRead(const Read& got, const Read& want, const char16_t* line) {
    const std::string text = tCString(line).ToNarrow();
    if (want.result < 0) {
      EXPECT_NE(got.result, 0) << text;
    } else {
      EXPECT_EQ(got.result, want.result) << text;
    }
    // The tolerance grows with the value, as the spacing of floats does, and the fixed part keeps
    // it from vanishing near zero. For 140 it is 0.00024.
    EXPECT_NEAR(got.x, want.x, std::abs(want.x) * 1e-6f + 1e-4f) << text;
    EXPECT_NEAR(got.y, want.y, std::abs(want.y) * 1e-6f + 1e-4f) << text;
    EXPECT_NEAR(got.pressure, want.pressure, 1e-6f) << text;
    EXPECT_NEAR(got.tilt, want.tilt, 1e-6f) << text;
    EXPECT_NEAR(got.rotation, want.rotation, 1e-5f) << text;
    EXPECT_EQ(got.turnBack, want.turnBack) << text;
    EXPECT_EQ(got.inverted, want.inverted) << text;
  }
};

TEST_F(ScriptStrokeFieldsTest, PointLinesAreClampedTurnedAndReadInAnyOrder) {
  struct Case {
    // This turn is in radians while Ro counts whole turns, so pi / 2 adds 0.25. The sum wraps to
    // stay below 1 and not under 0: 0.9 + 0.25 = 1.15 reads as 0.15, and 0.2 - 0.5 = -0.3 reads as
    // 0.7.
    float rotation;
    // When a key occurs twice the first one wins, as with Pr 0.25 before Pr 0.9, and words that
    // belong to no field are passed over.
    const char16_t* line;
    Read want;
  } const cases[] = {
      {0, u"Pr: 1.5\tTi: -0.5", {0, kNone, kNone, 1, 0, 0, 0, 0}},
      {0, u"Pr: -0.5\tTi: 1.5", {0, kNone, kNone, 0, 1, 0, 0, 0}},
      {0, u"Ro: 0.25", {0, kNone, kNone, 0, 1, 0.25f, 0, 0}},
      {0, u"Ro: 1", {0, kNone, kNone, 0, 1, 0, 0, 0}},
      {0, u"Ro: 7", {0, kNone, kNone, 0, 1, 0, 0, 0}},
      {kPi / 2, u"Ro: 0.9", {0, kNone, kNone, 0, 1, 0.15f, 0, 0}},
      {kPi / 2, u"Ro: 0.75", {0, kNone, kNone, 0, 1, 0, 0, 0}},
      {-kPi, u"Ro: 0.2", {0, kNone, kNone, 0, 1, 0.7f, 0, 0}},
      {-kPi / 2, u"Ro: 0", {0, kNone, kNone, 0, 1, 0.75f, 0, 0}},
      // A turn of the script leaves a line without "Ro:" alone.
      {kPi / 2, u"Pr: 0.5", {0, kNone, kNone, 0.5f, 1, 0, 0, 0}},
      {0,
       u"<EventPt>\tWait: 0.000s\tLoc: (3, 4)\tPr: 0.5\tTi: 1\tRo: 0\tRv: NO\tIv: YES\t"
       u"</EventPt>",
       {0, 3, 4, 0.5f, 1, 0, 0, 1}},
      {0, u"Iv: YES junk\tRo: 0.5 Rv: true Loc: (3, 4) x Pr: 0.25 Pr: 0.9 Loc: (9, 9)",
       {0, 3, 4, 0.25f, 1, 0.5f, 1, 1}},
      // A failing pressure leaves the later fields unread.
      {0, u"Loc: (3, 4)\tPr: nowhere\tTi: 0.5\tRo: 0.5\tRv: YES",
       {-1, 3, 4, 0, 1, 0, 0, 0}},
      // A position read only in part is left as it was.
      {0, u"Loc: (3; 4)\tPr: 0.5", {6, kNone, kNone, 0, 1, 0, 0, 0}},
      // Not finite: no position, so the replay draws nothing; a NaN pen
      // value becomes 0 before its clamp.
      {0, u"Loc: (1.0e39, 4)\tPr: (1.0e39-1.0e39)", {0, kNone, kNone, 0, 1, 0, 0, 0}},
      {0, u"Loc: (4, -1.0e39)", {0, kNone, kNone, 0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    manager->GetDrawState().rotation = c.rotation;
    ExpectRead(ReadPoint(c.line), c.want, c.line);
  }
}

TEST_F(ScriptStrokeFieldsTest, PositionsArePlacedThenMapped) {
  ScriptDrawState& state = manager->GetDrawState();
  // Scaling is about this centre: x 110 lies 10 beyond it and moves to 120, while y 100 is on it
  // and stays.
  state.centreX = state.centreY = 100.0f;
  state.scaleX = state.scaleY = 2.0f;
  const char16_t* line = u"\tWait: 0.000s\tLoc: (110, 100)";
  ExpectRead(ReadPoint(line), {0, 120, 100, 0, 1, 0, 0, 0}, line);
  // The offset comes before the scaling: (110, 100) + (10, 20) = (120, 120), which maps to (140,
  // 140). Added afterwards it would give (130, 120).
  manager->SetPlacement({10, 20}, 0);
  ExpectRead(ReadPoint(line), {0, 140, 140, 0, 1, 0, 0, 0}, line);
  // Pending: the event point has yet to set the placement.
  manager->SetPlacement({10, 20}, 1);
  ExpectRead(ReadPoint(line), {0, 120, 100, 0, 1, 0, 0, 0}, line);
  manager->SetPlacement({kNone, kNone}, 0);
  // The playback scale multiplies the mapped point, taking (120, 100) to (240, 50). It stays in
  // force for the last line, where 1.0e38 is doubled twice to about 4e38, above the largest float
  // of about 3.4e38.
  manager->SetPlaybackScale({2.0f, 0.5f});
  ExpectRead(ReadPoint(line), {0, 240, 50, 0, 1, 0, 0, 0}, line);
  // Mapped beyond the floats: no position.
  ExpectRead(ReadPoint(u"Loc: (1.0e38, 0)"), {0, kNone, kNone, 0, 1, 0, 0, 0}, u"1e38");
}

TEST_F(ScriptStrokeFieldsTest, HeadLinesTurnTheirVectorsWithoutScalingThem) {
  ScriptDrawState& state = manager->GetDrawState();
  state.scaleX = state.scaleY = 2.0f;
  // A quarter turn takes (x, y) to (-y, x). The position is doubled as well, so (10, 0) ends at
  // (0, 20), but the vector (0, -2) becomes (2, 0) with its length unchanged.
  state.rotation = kPi / 2;
  manager->GetCurrentLine() =
      u"<OldHd>\tLoc: (10, 0)\tPr: 0.5\tTi: 1\tRo: 0\tDr: (1, 0)\tHd: (0, -2)\t</OldHd>";
  SStrokeInputState head;
  head.Reset();
  EXPECT_EQ(manager->ReadStrokeStateFields(head), 0);
  EXPECT_NEAR(head.point.x, 0.0f, 1e-5f);
  EXPECT_NEAR(head.point.y, 20.0f, 1e-5f);
  EXPECT_EQ(head.point.pressure, 0.5f);
  EXPECT_NEAR(head.point.rotation, 0.25f, 1e-6f);
  EXPECT_NEAR(head.dir.x, 0.0f, 1e-6f);
  EXPECT_NEAR(head.dir.y, 1.0f, 1e-6f);
  EXPECT_NEAR(head.perp.x, 2.0f, 1e-6f);
  EXPECT_NEAR(head.perp.y, 0.0f, 1e-6f);

  manager->GetCurrentLine() = u"Dr: (1, 0)\tHd: (1; 0)";
  // Without this reset dir.y would still be 1 from the first reading, and the check below would
  // pass even if Dr were never read.
  head.Reset();
  EXPECT_EQ(manager->ReadStrokeStateFields(head), 6);
  EXPECT_NEAR(head.dir.y, 1.0f, 1e-6f);
  EXPECT_EQ(head.perp.x, 1.0f) << "read, then refused before it was turned";
}

// The recorder writes six significant digits; reading its lines gives the
// values back to them, and a playback scale of 2 doubles every position.
TEST_F(ScriptStrokeFieldsTest, ARecordedStrokeReadsBack) {
  SStrokeBeginRecord record;
  record.first = SStrokePoint(SPenSample(123.456789f, 0.0123456f, 0.3333333f, 0.87654321f,
                                         0.99999f, 1, 5.0f, 1.0f), 0);
  record.lastSample = SStrokePoint(SPenSample(-45.6789f, 123456.7f, 1, 0.5f, 0.5f, 0, 0, 1), 0);
  record.oldHead.point = record.lastSample;
  record.oldHead.dir = {0.70710678f, -0.70710678f};
  // The first component is tiny but not zero. A reader that lost its exponent or gave 0 would miss
  // the tolerance below, which is about 1e-12 here.
  record.oldHead.perp = {-4.37114e-08f, 3.14159265f};
  manager->RecordStrokeBegin(record);
  const SStrokePoint pen(SPenSample(987.654321f, 65.4321f, 0.123456789f, 1, 0.25f, 1, 0, 1), 1);
  manager->RecordStrokePoint(pen);
  manager->RecordStrokeEnd(pen);
  const std::vector<std::u16string> lines = Lines();
  // The indices used below are fixed places in the recorder's output, so the line count has to be
  // certain first.
  ASSERT_EQ(lines.size(), 18u);

  // Rounding to six significant digits errs by at most 5e-6 of the value: 123.456789 becomes
  // 123.457, off by 0.00021 where 0.00062 is allowed.
  auto near = [](float got, float want) {
    return std::abs(got - want) <= std::abs(want) * 5e-6f + 1e-12f;
  };
  struct Expected {
    size_t line;
    SPenSample sample;
    int turnBack;
  } const points[] = {{2, record.first, 0}, {10, record.lastSample, 0}, {15, pen, 1}, {16, pen, 1}};
  for (const float scale : {1.0f, 2.0f}) {
    manager->SetPlaybackScale({scale, scale});
    for (const Expected& e : points) {
      manager->GetCurrentLine() = tCString(lines[e.line].c_str());
      SStylusPoint point;
      ASSERT_EQ(manager->ReadStrokePointFields(point), 0) << e.line;
      EXPECT_TRUE(near(point.x, e.sample.x * scale)) << e.line << " " << point.x;
      EXPECT_TRUE(near(point.y, e.sample.y * scale)) << e.line << " " << point.y;
      EXPECT_TRUE(near(point.pressure, e.sample.pressure)) << e.line;
      EXPECT_TRUE(near(point.tilt, e.sample.tilt)) << e.line;
      EXPECT_TRUE(near(point.rotation, e.sample.rotation)) << e.line;
      EXPECT_EQ(point.TurnBackFlag(), e.turnBack) << e.line;
    }
    manager->GetCurrentLine() = tCString(lines[12].c_str());
    SStrokeInputState head;
    head.Reset();
    ASSERT_EQ(manager->ReadStrokeStateFields(head), 0);
    EXPECT_TRUE(near(head.point.y, record.oldHead.point.y * scale));
    EXPECT_TRUE(near(head.dir.x, record.oldHead.dir.x)) << "vectors are not scaled";
    EXPECT_TRUE(near(head.dir.y, record.oldHead.dir.y));
    EXPECT_TRUE(near(head.perp.x, record.oldHead.perp.x));
    EXPECT_TRUE(near(head.perp.y, record.oldHead.perp.y));
  }
}

}  // namespace
