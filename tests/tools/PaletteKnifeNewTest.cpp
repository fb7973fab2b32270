/*
 * Tests the palette knife's settings, its answers in the different modes, and how its samples take
 * up and lay paint. A subclass opens the samples, the pressure and the blade's turn, and logs the
 * messages meant for the backdrop. Tests of single samples set the loading, call Load to fill the
 * samples, set the pressure and then hand cells to PickUpPaint; whole strokes serve for the blank
 * canvas and the blade's direction. The knife keeps its mode, size and samples between calls, so
 * the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/base/MemFile.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/base/ToolProperty.h"

namespace {

class CKnifeForTest : public CPaletteKnifeNew {
 public:
  CKnifeForTest() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }
  // Keeps the messages in order for the tests to compare. The pointed-to value is read at once, so
  // the log holds the state at the time of sending and no pointer that could go stale.
  int SendToBackdrop(uint32_t code, tCCmdTarget*, int64_t payload) override {
    // The clean-blade state comes as a pointer to it.
    const int64_t value = code == kMessageAutoClean ? *reinterpret_cast<int*>(payload) : payload;
    messages.push_back({code, value});
    return 0;
  }
  // Fills the samples without a stroke. The flag is set before the build, and the tests call this
  // again whenever PickUpPaint has used the samples up.
  void Load(int reload) {
    settingsChanged = reload;
    BuildNibProfile();
  }
  SPaintSample& Sample(int i) { return NewHd.paint[i]; }
  void SetPressure(float pressure) { NewHd.point.pressure = pressure; }
  float BladeTurn() const { return nibAngle; }

  std::vector<std::pair<uint32_t, int64_t>> messages;
};

constexpr int kWeight = CToolProperty::kMousePressureId;
constexpr int kReset = CToolProperty::kActionId;
constexpr int kSize = CToolProperty::kSizeId;

class PaletteKnifeNewTest : public ::testing::Test {
 protected:
  // Returns the ids in list order, so the comparisons check the order as well as the choice. The
  // listed properties belong to the caller, which is why each is deleted once its id is read. The
  // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  std::vector<int> ListedIds() {
    tCArray<CToolProperty*> list;
    EXPECT_EQ(knife.ListProperties(&list), 0);
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i) {
      ids.push_back(list[i]->id);
      delete list[i];
    }
    return ids;
  }

  platform::headless::HeadlessPlatform headless;
  CColourSource colour{0xFFC03020u};
  CKnifeForTest knife;
};

TEST_F(PaletteKnifeNewTest, TheModeIsRoundedAndKeptToItsFiveChoices) {
  const struct {
    float set;
    int mode;
  } cases[] = {{2.6f, 3}, {7.0f, 4}, {-2.0f, 0}, {2.5f, 2}, {1.0f, 1}};
  // 2.6 rounds to 3, and the half in 2.5 goes to 2, where std::round would give 3. The case of
  // mode 1 has to stay last, since the NaN check below builds on it.
  for (const auto& c : cases) {
    knife.SetProperty(CPaletteKnifeNew::kModeId, c.set);
    EXPECT_EQ(knife.GetMode(), c.mode) << c.set;
    EXPECT_EQ(knife.GetProperty(CPaletteKnifeNew::kModeId), static_cast<float>(c.mode));
  }
  // A NaN leaves the mode as it was: 1 from the last case, not 0 as in a fresh knife.
  knife.SetProperty(CPaletteKnifeNew::kModeId, std::nanf(""));
  EXPECT_EQ(knife.GetMode(), 1);
}

TEST_F(PaletteKnifeNewTest, StoredModesOutsideTheChoicesAreClamped) {
  const struct {
    int32_t stored;
    int mode;
  } cases[] = {{-3, 0}, {9, 4}, {2, 2}};
  // Four bytes, the mode alone, are the shortest record that reads.
  for (const auto& c : cases) {
    tCMemFile file;
    file.WriteLong(c.stored);
    file.SeekToStart();
    ASSERT_EQ(knife.ReadSettings(&file, 4), 0);
    EXPECT_EQ(knife.GetMode(), c.mode) << c.stored;
  }
}

TEST_F(PaletteKnifeNewTest, RecordsOfEveryLengthReadTheirWholeGroups) {
  CKnifeForTest written;
  // Listed in the order in which the fields are written, four bytes each: the loop below takes the
  // first entries as the ones a shorter record holds.
  const std::pair<int, float> settings[] = {
      {CPaletteKnifeNew::kModeId, 3.0f},          {CPaletteKnifeNew::kBlurAmountId, 0.7f},
      {CPaletteKnifeNew::kCarryId, 0.6f},         {CPaletteKnifeNew::kEdgeWidthId, 0.1f},
      {CPaletteKnifeNew::kFleckSizeId, 0.2f},     {CPaletteKnifeNew::kFleckCountId, 0.3f},
      {CPaletteKnifeNew::kFleckSoftnessId, 0.4f}, {CPaletteKnifeNew::kTravelId, 0.9f},
      {CPaletteKnifeNew::kLoadingId, 0.8f},       {CPaletteKnifeNew::kAutoCleanId, 0.0f},
      {CPaletteKnifeNew::kFollowPenId, 1.0f},     {CPaletteKnifeNew::kBladeAngleId, 0.25f},
  };
  for (const auto& [id, value] : settings) written.SetProperty(id, value);
  tCMemFile whole;
  ASSERT_EQ(written.WriteSettings(&whole), 0);
  ASSERT_EQ(whole.GetLength(), 48);
  std::vector<uint8_t> bytes(48);
  whole.SeekToStart();
  std::memcpy(bytes.data(), whole.GetData(), 48);

  // The fields each whole group ends after.
  const int groupEnds[] = {4, 8, 12, 32, 48};
  for (int length = 4; length <= 48; ++length) {
    // A new knife for each length, so that nothing read from a shorter record remains.
    CKnifeForTest read;
    tCMemFile cut;
    cut.Write(bytes.data(), length);
    cut.SeekToStart();
    const int result = read.ReadSettings(&cut, length);
    // Counts whole groups, not fields. A length of 32 covers the ends 4, 8, 12 and 32, so the
    // count is 4, and entry 3 of fieldsOfGroup gives 8 fields.
    int readFields = 0;
    for (int end : groupEnds) readFields += end <= length;
    if (std::find(std::begin(groupEnds), std::end(groupEnds), length) == std::end(groupEnds)) {
      // A group cut short fails and changes nothing.
      EXPECT_NE(result, 0) << length;
      // The written mode is 3, so 0 shows that it was not taken over, though its four bytes are
      // present in the cut record.
      EXPECT_EQ(read.GetMode(), 0) << length;
      continue;
    }
    ASSERT_EQ(result, 0) << length;
    const int fieldsOfGroup[] = {1, 2, 3, 8, 12};
    const int fields = fieldsOfGroup[readFields - 1];
    CKnifeForTest fresh;
    for (int f = 0; f < 12; ++f) {
      const int id = settings[f].first;
      // Compared with what the written knife reports, not with the table, so that any change a
      // setter makes to a value counts on both sides. Fields beyond the record keep the values of
      // a fresh knife.
      EXPECT_EQ(read.GetProperty(id), f < fields ? written.GetProperty(id) : fresh.GetProperty(id))
          << length << " field " << f;
    }
  }
}

TEST_F(PaletteKnifeNewTest, PropertiesFollowTheModeAndTheFollowPenAngle) {
  using K = CPaletteKnifeNew;
  EXPECT_EQ(ListedIds(), (std::vector<int>{K::kModeId, kWeight, K::kLoadingId, K::kAutoCleanId,
                                           K::kFollowPenId, kReset, kSize}));
  knife.SetProperty(K::kFollowPenId, 1.0f);
  // The log has not been cleared, so a count of one also shows that construction and the first
  // listing sent nothing.
  ASSERT_EQ(knife.messages.size(), 1u);
  EXPECT_EQ(knife.messages[0],
            std::make_pair(K::kMessagePropertyListChanged, int64_t{K::kFollowPenId}));
  EXPECT_EQ(ListedIds(), (std::vector<int>{K::kModeId, kWeight, K::kLoadingId, K::kBladeAngleId,
                                           K::kAutoCleanId, K::kFollowPenId, kReset, kSize}));
  const struct {
    float mode;
    std::vector<int> ids;
  } cases[] = {
      {2.0f, {K::kModeId, kWeight, K::kCarryId, kReset, kSize}},
      {3.0f, {K::kModeId, kWeight, K::kBlurAmountId, kReset, kSize}},
      {4.0f,
       {K::kModeId, kWeight, K::kEdgeWidthId, K::kFleckSizeId, K::kFleckCountId,
        K::kFleckSoftnessId, K::kTravelId, kReset, kSize}},
  };
  for (const auto& c : cases) {
    knife.SetProperty(K::kModeId, c.mode);
    EXPECT_EQ(ListedIds(), c.ids) << c.mode;
  }
  EXPECT_EQ(knife.ListProperties(nullptr), 0);
}

TEST_F(PaletteKnifeNewTest, TheSmudgingModesTellThePodTheBladeIsClean) {
  using K = CPaletteKnifeNew;
  // Switched off so that a 1 in modes 2 to 4 can come only from the mode, while modes 0 and 1 pass
  // on the setting itself.
  knife.SetProperty(K::kAutoCleanId, 0.0f);
  const struct {
    float mode;
    int64_t clean;
  } cases[] = {{0.0f, 0}, {1.0f, 0}, {2.0f, 1}, {3.0f, 1}, {4.0f, 1}};
  for (const auto& c : cases) {
    knife.messages.clear();
    knife.SetProperty(K::kModeId, c.mode);
    // Two messages come even in the first case, which sets the mode the knife already has. The
    // list change goes first, then the clean state.
    ASSERT_EQ(knife.messages.size(), 2u) << c.mode;
    EXPECT_EQ(knife.messages[0],
              std::make_pair(K::kMessagePropertyListChanged, int64_t{K::kModeId}));
    EXPECT_EQ(knife.messages[1], std::make_pair(CToolBase::kMessageAutoClean, c.clean)) << c.mode;
  }
}

TEST_F(PaletteKnifeNewTest, TheAnswersFollowTheMode) {
  const struct {
    float mode;
    float least, most, spacing, dot, cap, inertia;
    int curve, timed, clean, pickup;
  } cases[] = {
      {0.0f, 4.0f, 120.0f, 2.94f, 0.05f, 0.1f, 5.0f, 0, 0, 1, 1},
      {1.0f, 4.0f, 120.0f, 2.94f, 0.05f, 0.1f, 5.0f, 0, 0, 1, 1},
      {2.0f, 3.0f, 150.0f, 3.0f, 1.0f, 1.0f, 3.0f, 1, 1, 0, 0},
      {4.0f, 3.0f, 150.0f, 3.0f, 1.0f, 1.0f, 3.0f, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    knife.SetProperty(CPaletteKnifeNew::kModeId, c.mode);
    EXPECT_EQ(knife.GetMinNibSize(), c.least) << c.mode;
    EXPECT_EQ(knife.GetMaxNibSize(), c.most) << c.mode;
    EXPECT_NEAR(knife.GetDabSpacing(47.0f), c.spacing, 1e-5f) << c.mode;
    EXPECT_EQ(knife.GetDotLength(), c.dot) << c.mode;
    EXPECT_EQ(knife.GetEndCapLength(), c.cap) << c.mode;
    EXPECT_EQ(knife.GetDirectionInertia(), c.inertia) << c.mode;
    EXPECT_EQ(knife.UsesCurveStepping(), c.curve) << c.mode;
    EXPECT_EQ(knife.SuppressesTimedSteps(), c.timed) << c.mode;
    EXPECT_EQ(knife.SupportsAutoClean(), c.clean) << c.mode;
    EXPECT_EQ(knife.PicksUpPaint(), c.pickup) << c.mode;
  }
  // The blade's nib grows with the pressure, unclamped.
  knife.SetProperty(CPaletteKnifeNew::kModeId, 0.0f);
  knife.SetProperty(kSize, 0.5f);
  // 62 at full pressure and 50.4 at none: without pressure the blade keeps 0.8 of the part above
  // its least size.
  EXPECT_NEAR(knife.GetNibSize(1.0f), 4.0f + 116.0f * 0.5f, 1e-4f);
  EXPECT_NEAR(knife.GetNibSize(0.0f), 4.0f + 116.0f * 0.5f * 0.8f, 1e-4f);
  EXPECT_EQ(knife.GetToolId(), 4905);
}

TEST_F(PaletteKnifeNewTest, AnEmptyBladeLaysNothingOnABlankCanvas) {
  SPaintBed bed(200, 200);
  CCellCanvas canvas(200, 200);
  // Both modes draw on the same bed. The summed values cannot be negative, so a sum of 0 means
  // that no cell holds any, and paint left by mode 0 would show up in mode 1 as well.
  for (float mode : {0.0f, 1.0f}) {
    knife.SetProperty(CPaletteKnifeNew::kModeId, mode);
    DragStroke(headless, knife, canvas, bed.target, {40, 100}, {160, 110});
    EXPECT_EQ(SumCells(bed, [](const CPaintCell& c) { return c.colour >> 24; }), 0) << mode;
    EXPECT_EQ(SumCells(bed, [](const CPaintCell& c) { return c.depth; }), 0) << mode;
  }
}

TEST_F(PaletteKnifeNewTest, AFullLoadingGivesEachSampleItsReserveAndCapsWhatItLays) {
  knife.SetProperty(CPaletteKnifeNew::kLoadingId, 1.0f);
  knife.Load(1);
  for (int i : {0, 59, 119}) {
    EXPECT_EQ(knife.Sample(i).GetLoad16(), 10000u);
    EXPECT_EQ(knife.Sample(i).colour, colour.colour);
    EXPECT_EQ(knife.Sample(i).value6, 250u);
  }
  for (float pressure : {0.25f, 1.0f}) {
    knife.Load(1);
    knife.SetPressure(pressure);
    for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
      knife.PickUpPaint(nullptr, &knife.Sample(i), i);
      // The limit follows the pressure: 400 at 0.25 and 1600 at full. With no cell given, what is
      // laid comes from the reserve, which must not run out in one step.
      EXPECT_LT(knife.Sample(i).GetDepth(), 1600.0f * pressure) << i;
      EXPECT_GT(knife.Sample(i).GetLoad16(), 0u);
    }
  }
}

TEST_F(PaletteKnifeNewTest, ADeepWetCellKeepsTheReserveWithinSixteenBits) {
  knife.SetProperty(CPaletteKnifeNew::kLoadingId, 1.0f);
  knife.Load(1);
  knife.SetPressure(1.0f);
  // Full depth on top of the reserve of 10000 would make 75535, which wraps to 9999 in sixteen
  // bits. The third value, 1, marks the cell as wet; the dry cell in the next test has 0.
  CPaintCell deep{0xFF2040A0u, 0xFFFF, 1, 0};
  knife.PickUpPaint(&deep, &knife.Sample(60), 60);
  EXPECT_EQ(knife.Sample(60).GetLoad16(), 0xFFFFu);
}

TEST_F(PaletteKnifeNewTest, AnOpaqueDryCellIsAWall) {
  knife.SetProperty(CPaletteKnifeNew::kLoadingId, 1.0f);
  knife.Load(1);
  knife.SetPressure(0.8f);
  CPaintCell dry{0xFF2040A0u, 300, 0, 0};
  knife.PickUpPaint(&dry, &knife.Sample(60), 60);
  EXPECT_EQ(knife.Sample(60).GetLoad16(), 0u);  // a wall leaves no reserve

  // A sample that lays nothing and carried more alpha than it takes up
  // loses its colour against the wall: a light touch in the blade's middle.
  knife.SetPressure(0.2f);
  SPaintSample empty;
  empty.colour = 0xFFFFFFFFu;
  knife.PickUpPaint(&dry, &empty, 60);
  EXPECT_EQ(empty.depthLoad, 0u);
  EXPECT_EQ(empty.colour >> 24, 0u);
}

TEST_F(PaletteKnifeNewTest, ASizeAboveOneShapesTheBladeAsSizeOne) {
  knife.SetProperty(kSize, 1.0f);
  std::vector<float> atOne;
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i)
    atOne.push_back(knife.GetProfile(i).second);
  knife.SetProperty(kSize, 2.0f);
  for (int i = 0; i < SStrokeInputState::kPaintSamples; ++i) {
    EXPECT_EQ(knife.GetProfile(i).second, atOne[static_cast<size_t>(i)]) << i;
  }
  knife.SetProperty(kSize, 0.3f);
  // Shows that the size does shape the profile below 1, without which the equality above would
  // prove little.
  EXPECT_NE(knife.GetProfile(0).second, atOne[0]);
  // Mode 1 lays from one edge: its first profile rises across the blade.
  knife.SetProperty(CPaletteKnifeNew::kModeId, 1.0f);
  EXPECT_EQ(knife.GetProfile(0).first, 0.0f);
  EXPECT_NEAR(knife.GetProfile(119).first, 0.93f, 0.01f);
}

TEST_F(PaletteKnifeNewTest, TheBladeAngleIsKeptAsGivenAndTurnsTheBladeByItsFraction) {
  // The blade turns by the part above the next lower whole number, so -0.25 gives 0.75, not 0.25.
  // An infinite angle has no such part and turns the blade by 0, though the property still returns
  // it.
  const struct {
    float set, turn;
  } cases[] = {{0.25f, 0.25f}, {1.75f, 0.75f}, {-0.25f, 0.75f}, {INFINITY, 0.0f}};
  for (const auto& c : cases) {
    knife.SetProperty(CPaletteKnifeNew::kBladeAngleId, c.set);
    EXPECT_EQ(knife.GetProperty(CPaletteKnifeNew::kBladeAngleId), c.set);
    EXPECT_FLOAT_EQ(knife.BladeTurn(), c.turn) << c.set;
  }
  // With the mouse the blade lies at (1.75 + angle) turns.
  knife.SetProperty(CPaletteKnifeNew::kFollowPenId, 1.0f);
  knife.SetProperty(CPaletteKnifeNew::kBladeAngleId, 0.1f);
  SPaintBed bed(200, 200);
  CCellCanvas canvas(200, 200);
  ASSERT_EQ(knife.StrokeStart(&canvas, bed.target, PenAt(100, 100, 0.5f)), 0);
  SStrokePoint next = PenAt(130, 100, 0.5f);
  ASSERT_EQ(knife.StrokePoint(&canvas, bed.target, &next, 1), 0);
  // 1.85 turns point the same way as 0.85, which makes perp about (-0.81, 0.59). The stroke runs
  // straight along x, but the expected values come from the angle alone. They are read before
  // StrokeEnd, while the stroke is still live.
  const float a = (1.75f + 0.1f) * 6.2831855f;
  EXPECT_NEAR(knife.GetNewHead().perp.x, std::sin(a), 1e-4f);
  EXPECT_NEAR(knife.GetNewHead().perp.y, std::cos(a), 1e-4f);
  ASSERT_EQ(knife.StrokeEnd(&canvas, bed.target, next), 0);
}

TEST_F(PaletteKnifeNewTest, TheResetRestoresEveryDefault) {
  knife.SetProperty(CPaletteKnifeNew::kModeId, 3.0f);
  knife.SetProperty(CPaletteKnifeNew::kCarryId, 0.9f);
  knife.SetProperty(CPaletteKnifeNew::kLoadingId, 0.9f);
  knife.SetProperty(CPaletteKnifeNew::kFollowPenId, 1.0f);
  knife.ResetToDefaults();
  CKnifeForTest fresh;
  for (int id :
       {CPaletteKnifeNew::kModeId, CPaletteKnifeNew::kCarryId, CPaletteKnifeNew::kLoadingId,
        CPaletteKnifeNew::kFollowPenId, CPaletteKnifeNew::kAutoCleanId,
        CPaletteKnifeNew::kBlurAmountId, CPaletteKnifeNew::kTravelId}) {
    EXPECT_EQ(knife.GetProperty(id), fresh.GetProperty(id)) << id;
  }
  // The loop only shows that the reset and a fresh knife agree; these two lines hold the defaults
  // themselves to numbers.
  EXPECT_EQ(fresh.GetProperty(CPaletteKnifeNew::kCarryId), 0.2f);
  EXPECT_EQ(fresh.GetProperty(CPaletteKnifeNew::kAutoCleanId), 1.0f);
}

}  // namespace
