/*
 * Checks the airbrush by spraying onto small in-memory beds and reading back the transit values,
 * the rectangle a step reports, the canvas's dirty spans and the settings record. Most spraying
 * tests skip the normal stroke calls: they set a canvas, put both heads at one point and call
 * ContinueStroke once for each step, so a result depends only on the properties set beforehand.
 * Tests that need a whole stroke go through StrokeStart, StrokePoint and StrokeEnd, or DragStroke,
 * and read the finished cells. Where threading or a late change of setting must not matter, the
 * same spraying is done twice and the results compared.
 */
#include "tools/AirBrushNew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/base/Easing.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/SineTable.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/base/ToolProperty.h"

namespace {

// The program builds these tables at start-up, before any tool exists: the
// airbrush draws its droplets from the falloff table as it is made.
struct SStartUpTables {
  SStartUpTables() {
    BuildStrokeFalloffTable();
    BuildSineTable();
  }
};

// The tables come as the first base because bases are constructed in the order they are listed:
// the falloff table exists by the time the CAirBrushNew constructor runs. As a member it would be
// built too late.
class CAirBrushForTest : private SStartUpTables, public CAirBrushNew {
 public:
  // Bands every piece tall enough, however small, for the bands tests.
  using CAirBrushNew::leastBandedPieceCells;
  // Both heads at the point, moving right, the pen as given.
  void PlaceHeads(float x, float y, const SPenPose& pose) {
    // Old and new head share one point, so the next step covers no distance, and the direction has
    // to be given because two equal points cannot supply one.
    OldHd.point = NewHd.point = PoseAt(x, y, pose);
    NewHd.dir = OldHd.dir = {1.0f, 0.0f};
  }
  void SetStrokeLength(float length) { strokeLength = length; }
  void UseCanvas(CStrokeCanvas* on) { canvas = on; }
};

// Returns a copy, so a droplet taken before a property change can still be compared after the
// airbrush has rebuilt its images. Rows are fetched one at a time through GetRow, without assuming
// that they adjoin in memory.
std::vector<uint16_t> Pixels(CImage16& image) {
  CImNav16 nav(&image);
  std::vector<uint16_t> all;
  for (int y = 0; y < nav.GetHeight(); ++y) all.insert(all.end(), nav.GetRow(y), nav.GetRow(y) + nav.GetWidth());
  return all;
}

class AirBrushNewTest : public ::testing::Test {
 protected:
  // One step with both heads at x, y. The heads are placed again on each call, so successive calls
  // do not join into a stroke, but they do add to the same bed.
  tCRect Spray(float x, float y, const SPenPose& pose) {
    airbrush.UseCanvas(&canvas);
    airbrush.PlaceHeads(x, y, pose);
    tCRect rect;
    EXPECT_EQ(airbrush.ContinueStroke(bed.target, &rect), 2);
    return rect;
  }
  // The sum is 64 bits wide because 40,000 cells at 65535 make 2,621,400,000, more than a signed
  // 32-bit integer holds.
  long long Coverage() {
    long long sum = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) sum += TransitAt(bed.cells, x, y);
    }
    return sum;
  }

  // Declared first, so the platform is up before the airbrush is constructed and outlives it,
  // members being destroyed in reverse order.
  platform::headless::HeadlessPlatform headless;
  CAirBrushForTest airbrush;
  CCellCanvas canvas{200, 200};
  SPaintBed bed{200, 200};
};

TEST_F(AirBrushNewTest, FootprintFollowsStrokeTiltAndFade) {
  airbrush.SetProperty(CToolProperty::kSizeId, 0.2f);
  // Half the nib's width: size 0.2 gives 1 + 29.8 = 30.8 cells, so h is 15.4. Around 100 the edges
  // 84.6 and 115.4 round to 85 and 115.
  const float h = (1.0f + 149.0f * 0.2f) / 2.0f;
  // A horizontal mouse stroke: an axis-aligned square of side 2h.
  EXPECT_EQ(Spray(100, 100, {0.8f, 1.0f, 0.0f}),
            (tCRect{static_cast<int>(std::nearbyint(100 - h)), static_cast<int>(std::nearbyint(100 - h)),
                    static_cast<int>(std::nearbyint(100 + h)), static_cast<int>(std::nearbyint(100 + h))}));
  EXPECT_TRUE(canvas.IsDirty(100, 100));
  EXPECT_GT(TransitAt(bed.cells, 100, 100), 30000);

  // Tilt 1 caps the altitude at 0.375 for an upright pen: the box is long
  // toward the top of the spray's frame and short toward its bottom.
  airbrush.SetProperty(CAirBrushNew::kTiltId, 1.0f);
  const tCRect tilted = Spray(100, 100, {0.8f, 1.0f, 0.0f});
  // With h at 15.4 the long side reaches about 25.1 cells. The 0.140625 in the short side is the
  // capped altitude squared, 0.375 * 0.375. Only the height changes with tilt; the width stays 2h.
  // The tolerance of 1.5 leaves room for both edges being rounded to whole cells.
  const float far = h / std::sqrt(0.375f);
  const float near = (0.1f + 0.9f * BiasCurve(0.140625f, 0.81f)) * h;
  EXPECT_NEAR(tilted.bottom - tilted.top, far + near, 1.5f);
  EXPECT_NEAR(tilted.right - tilted.left, 2.0f * h, 1.5f);

  // A pen lying flat (altitude 0) still sprays a finite footprint.
  airbrush.SetProperty(CAirBrushNew::kTiltId, 0.0f);
  // The long side grows with one over the square root of the altitude, which has no finite value
  // at 0, so this pose is the extreme case for the box.
  const tCRect flat = Spray(100, 100, {0.8f, 0.0f, 0.3f});
  EXPECT_GT(flat.right, flat.left);
  EXPECT_LE(flat.right - flat.left, 200);
}

TEST_F(AirBrushNewTest, NibFadesAlongTheStrokeAndSmallNibsSprayLess) {
  airbrush.SetProperty(CAirBrushNew::kFadeLengthId, 0.5f);
  airbrush.SetStrokeLength(1000.0f);
  EXPECT_GT(airbrush.GetNibSize(1.0f), 0.0f);
  airbrush.SetStrokeLength(1030.0f);
  EXPECT_EQ(airbrush.GetNibSize(1.0f), 0.0f);
  // A fully faded nib sprays nothing and is still handled.
  const tCRect none = Spray(100, 100, {0.8f, 1.0f, 0.0f});
  EXPECT_TRUE(none.right <= none.left || none.bottom <= none.top);
  EXPECT_EQ(Coverage(), 0);

  // A fade length of 0 turns the fade off, so the stroke length of 1030 left from above no longer
  // matters. Size 0.01 works out at 2.49 cells: GetNibSize holds the nib at 3, while
  // GetLastNibSize keeps the 2.49.
  airbrush.SetProperty(CAirBrushNew::kFadeLengthId, 0.0f);
  airbrush.SetProperty(CToolProperty::kSizeId, 0.01f);
  EXPECT_EQ(airbrush.GetNibSize(1.0f), 3.0f);
  EXPECT_FLOAT_EQ(airbrush.GetLastNibSize(), 1.0f + 149.0f * 0.01f);
}

TEST_F(AirBrushNewTest, PropertiesAndSettingsRecord) {
  // Build-up acts as a switch: 0.5 reads back as 0 and suppresses the timed steps, and 1 reads
  // back as 1.
  airbrush.SetProperty(CAirBrushNew::kBuildUpId, 0.5f);
  EXPECT_EQ(airbrush.GetProperty(CAirBrushNew::kBuildUpId), 0.0f);
  EXPECT_EQ(airbrush.SuppressesTimedSteps(), 1);
  airbrush.SetProperty(CAirBrushNew::kBuildUpId, 1.0f);
  EXPECT_EQ(airbrush.GetProperty(CAirBrushNew::kBuildUpId), 1.0f);

  // The list is filled with objects the caller owns, hence the delete at the end of each pass. The
  // count is asserted first because the loop indexes the expected ids by the list's length, and
  // the order must match too.
  tCArray<CToolProperty*> list;
  ASSERT_EQ(airbrush.ListProperties(&list), 0);
  const std::vector<int> want = {CToolProperty::kMousePressureId, CAirBrushNew::kTiltId,
                                 CAirBrushNew::kFadeLengthId,      CAirBrushNew::kOpacityId,
                                 CAirBrushNew::kHardnessId,        CAirBrushNew::kSpatterId,
                                 CAirBrushNew::kBlendModeId,       CAirBrushNew::kBuildUpId,
                                 CToolProperty::kActionId,         CToolProperty::kSizeId};
  ASSERT_EQ(list.GetCount(), static_cast<int>(want.size()));
  for (int i = 0; i < list.GetCount(); ++i) {
    EXPECT_EQ(list[i]->id, want[i]);
    if (list[i]->id == CAirBrushNew::kBlendModeId) {
      EXPECT_EQ(list[i]->kind, CToolProperty::kChoice);
      EXPECT_EQ(list[i]->count, 23);
      EXPECT_EQ(list[i]->listId, 50144);
      EXPECT_EQ(list[i]->imageListId, 50145);
    }
    delete list[i];
  }

  airbrush.SetProperty(CAirBrushNew::kTiltId, 0.25f);
  airbrush.SetProperty(CAirBrushNew::kFadeLengthId, 0.5f);
  airbrush.SetProperty(CAirBrushNew::kOpacityId, 0.75f);
  airbrush.SetProperty(CAirBrushNew::kHardnessId, 0.4f);
  airbrush.SetProperty(CAirBrushNew::kSpatterId, 0.6f);
  tCMemFile file;
  ASSERT_EQ(airbrush.WriteSettings(&file), 0);
  // Seven fields of four bytes each.
  EXPECT_EQ(file.GetLength(), 28);
  CAirBrushForTest other;
  file.SeekToStart();
  ASSERT_EQ(other.ReadSettings(&file, 28), 0);
  for (int id : {CAirBrushNew::kTiltId, CAirBrushNew::kFadeLengthId, CAirBrushNew::kOpacityId,
                 CAirBrushNew::kHardnessId, CAirBrushNew::kSpatterId, CAirBrushNew::kBuildUpId}) {
    EXPECT_EQ(other.GetProperty(id), airbrush.GetProperty(id)) << id;
  }
  EXPECT_EQ(other.GetMist(0), airbrush.GetMist(0));

  // Three fields only: the rest, and the tables, stay.
  const std::vector<uint16_t> droplet = Pixels(other.GetDroplet(3));
  tCMemFile shorter;
  // The length of 12 ends the reading after the third field. Values out of range are pulled to the
  // nearest end, tilt 3 to 1 and fade length -1 to 0, and the 9 reads back as build-up 0 although
  // the first record had left it at 1.
  shorter.WriteFloat(3.0f);
  shorter.WriteFloat(-1.0f);
  shorter.WriteLong(9);
  shorter.SeekToStart();
  ASSERT_EQ(other.ReadSettings(&shorter, 12), 0);
  EXPECT_EQ(other.GetProperty(CAirBrushNew::kTiltId), 1.0f);
  EXPECT_EQ(other.GetProperty(CAirBrushNew::kFadeLengthId), 0.0f);
  EXPECT_EQ(other.GetProperty(CAirBrushNew::kBuildUpId), 0.0f);
  EXPECT_FLOAT_EQ(other.GetProperty(CAirBrushNew::kOpacityId), 0.75f);
  EXPECT_FLOAT_EQ(other.GetProperty(CAirBrushNew::kHardnessId), 0.4f);
  EXPECT_EQ(Pixels(other.GetDroplet(3)), droplet);
}

TEST_F(AirBrushNewTest, TablesFollowSpatterAndHardnessAndRebuildOnlyOnChange) {
  EXPECT_FLOAT_EQ(airbrush.GetMist(0), 1.0f);
  EXPECT_EQ(airbrush.GetMist(CAirBrushNew::kMistEntries - 1), 0.0f);
  const std::vector<uint16_t> before = Pixels(airbrush.GetDroplet(0));
  airbrush.SetProperty(CAirBrushNew::kHardnessId, 0.0f);
  EXPECT_EQ(Pixels(airbrush.GetDroplet(0)), before);
  // Mist and droplets are separate tables. Going from hardness 0 to 1 redraws the droplet but must
  // leave this mist entry exactly as it was; the mist table answers to spatter instead, and
  // spatter 1 brings even its first entry down to 0.
  const float mist = airbrush.GetMist(20000);
  airbrush.SetProperty(CAirBrushNew::kHardnessId, 1.0f);
  EXPECT_NE(Pixels(airbrush.GetDroplet(0)), before);
  EXPECT_EQ(airbrush.GetMist(20000), mist);
  // Hardness 1: the droplet profile is 1 out to 0.8 of the radius.
  EXPECT_EQ(airbrush.GetDropletProfile(159), 1.0f);
  EXPECT_LT(airbrush.GetDropletProfile(170), 1.0f);
  airbrush.SetProperty(CAirBrushNew::kSpatterId, 1.0f);
  EXPECT_EQ(airbrush.GetMist(0), 0.0f);
}

TEST_F(AirBrushNewTest, HardMistIsTheFullAmountOrNothing) {
  airbrush.SetProperty(CAirBrushNew::kHardnessId, 1.0f);
  airbrush.SetProperty(CToolProperty::kSizeId, 0.2f);
  Spray(100, 100, {1.0f, 1.0f, 0.0f});
  // The window takes in the whole nib, which spans about 85 to 115 at this size, so soft edge
  // values would be caught as well. One step at full hardness gives 65534, one short of the 65535
  // that marks a full cell.
  for (int y = 80; y < 120; ++y) {
    for (int x = 80; x < 120; ++x) {
      const int v = TransitAt(bed.cells, x, y);
      EXPECT_TRUE(v == 0 || v == 65534) << x << "," << y << " " << v;
    }
  }
}

TEST_F(AirBrushNewTest, SpatterSwitchesBetweenMistAndDroplets) {
  airbrush.SetProperty(CToolProperty::kSizeId, 0.4f);
  airbrush.SetProperty(CAirBrushNew::kSpatterId, 1.0f);
  const tCPointF at{100, 100};
  Spray(at.x, at.y, {1.0f, 1.0f, 0.0f});
  // Droplets only: patchy coverage, and the random source was drawn from.
  int covered = 0, bare = 0;
  // The nib's half width is 30.3 here and the window's farthest corner is about 28.3 from the
  // middle, so bare cells are gaps between droplets and not cells beyond the nib.
  for (int y = 80; y < 120; ++y) {
    for (int x = 80; x < 120; ++x) (TransitAt(bed.cells, x, y) ? covered : bare)++;
  }
  EXPECT_GT(covered, 0);
  EXPECT_GT(bare, 0);
  // Every droplet cell lies in the area saved for undo and is dirty.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (!TransitAt(bed.cells, x, y)) continue;
      EXPECT_TRUE(canvas.IsSavedForUndo(x, y)) << x << "," << y;
      EXPECT_TRUE(canvas.IsDirty(x, y)) << x << "," << y;
    }
  }
}

// The count is the half width squared, 29 giving 841, and stops at 900 from a half width of 30 on.
// The last case, 75, is half of the largest nib, 150 cells.
TEST(AirBrushDropletTest, AttemptsFillTheNibByArea) {
  const struct {
    float half;
    int attempts;
  } cases[] = {{10.0f, 100}, {29.0f, 841}, {30.0f, 900}, {75.0f, 900}};
  for (const auto& c : cases) EXPECT_EQ(CAirBrushNew::DropletAttempts(c.half), c.attempts) << c.half;
}

TEST_F(AirBrushNewTest, AFullCellNeverChanges) {
  CTransitTile* tile = bed.cells.GetTransitTile(0, 0);
  CImNav16 nav(tile);
  nav.GetRow(100)[100] = 65535;
  Spray(100, 100, {1.0f, 1.0f, 0.0f});
  EXPECT_EQ(TransitAt(bed.cells, 100, 100), 65535);
  // A row's dirty cells are kept as one span from first to last, so the full cell may count as
  // dirty merely by lying between changed neighbours. Only a span consisting of that cell alone
  // would show that it was written.
  EXPECT_FALSE(canvas.IsDirty(100, 100) && canvas.first[100] == 100 && canvas.last[100] == 100);
  EXPECT_GT(TransitAt(bed.cells, 101, 100), 0);
}

TEST_F(AirBrushNewTest, HeldStillItBuildsUpOnlyWithBuildUpAndPenUpMakesPaint) {
  // Slot 0 holds the total with build-up, slot 1 without. Each pass has its own bed and tool, and
  // the clock moves 20 ms before each of the 30 points, so time passes while the pen stays put.
  long long totals[2] = {};
  for (int off = 0; off < 2; ++off) {
    SPaintBed on(200, 200);
    CAirBrushForTest tool;
    tool.SetProperty(CAirBrushNew::kBuildUpId, off ? 0.0f : 1.0f);
    tool.SetProperty(CToolProperty::kSizeId, 0.2f);
    const SPenPose pose{0.3f, 1.0f, 0.0f};
    ASSERT_EQ(tool.StrokeStart(&canvas, on.target, PoseAt(100, 100, pose)), 0);
    for (int i = 0; i < 30; ++i) {
      headless.GetClock().AdvanceMilliseconds(20);
      SStrokePoint p = PoseAt(100, 100, pose);
      ASSERT_EQ(tool.StrokePoint(&canvas, on.target, &p, 1), 0);
    }
    ASSERT_EQ(tool.StrokeEnd(&canvas, on.target, PoseAt(100, 100, pose)), 0);
    // Ending the stroke must have turned the transit values into paint cells and released them;
    // the top byte of each colour is then summed as the amount laid.
    EXPECT_FALSE(on.cells.IsTransitUsed());
    EXPECT_EQ(on.Cell(100, 100).colour & 0xFFFFFFu, 0x6060FFu);  // the current colour
    totals[off] = SumCells(on, [](const CPaintCell& c) { return c.colour >> 24; });
  }
  EXPECT_GT(totals[1], 0);
  EXPECT_GT(totals[0], totals[1]);
}

TEST_F(AirBrushNewTest, BandsGiveTheSameCellsAsOneThreadDropletsToo) {
  std::vector<uint64_t> results[2];
  for (int mt = 0; mt < 2; ++mt) {
    CJobSettings jobs(mt, 4);
    SPaintBed on(200, 200);
    CAirBrushForTest tool;
    // With no least size even small pieces are split into bands. Spatter 0.5 brings in droplets,
    // whose random draws must therefore come out the same however the work is divided.
    tool.leastBandedPieceCells = 0;
    tool.SetProperty(CAirBrushNew::kSpatterId, 0.5f);
    tool.SetProperty(CToolProperty::kSizeId, 0.5f);
    DragStroke(headless, tool, canvas, on.target, {30, 40}, {170, 150});
    results[mt] = on.Snapshot();
  }
  EXPECT_EQ(results[0], results[1]);
}

// Steps of an unchanging amount read the mist from amounts worked out once
// for the tables of the moment: after a change of hardness (and of
// spatter) they spray as an airbrush given the new setting from the start.
TEST(AirBrushSteadyMistTest, FollowsAChangeOfTheTables) {
  platform::headless::HeadlessPlatform headless;
  const struct {
    int id;
    float value;
  } changes[] = {{CAirBrushNew::kHardnessId, 0.5f}, {CAirBrushNew::kSpatterId, 0.3f}};
  for (const auto& change : changes) {
    std::vector<int> transit[2];
    for (int late = 0; late < 2; ++late) {
      CCellCanvas canvas{200, 200};
      CAirBrushForTest tool;
      tool.UseCanvas(&canvas);
      tool.SetProperty(CToolProperty::kSizeId, 0.3f);
      const auto spray = [&](SPaintBed& on, float x) {
        tool.PlaceHeads(x, 100, {0.9f, 1.0f, 0.0f});
        tCRect rect;
        EXPECT_EQ(tool.ContinueStroke(on.target, &rect), 2);
      };
      // Enough steps for the words to be built before the change and
      // after it.
      if (late) {
        // The early steps go to a bed of their own, so only what they leave inside the tool can
        // reach the comparison. Both passes then spray the same 20 places, x from 50 to 145.
        SPaintBed before(200, 200);
        for (int i = 0; i < 20; ++i) spray(before, 50.0f + 5.0f * i);
      }
      tool.SetProperty(change.id, change.value);
      SPaintBed on(200, 200);
      for (int i = 0; i < 20; ++i) spray(on, 50.0f + 5.0f * i);
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) transit[late].push_back(TransitAt(on.cells, x, y));
      }
    }
    EXPECT_EQ(transit[0], transit[1]) << change.id;
    // Two empty beds would compare equal, so something must have been sprayed.
    EXPECT_GT(*std::max_element(transit[0].begin(), transit[0].end()), 0);
  }
}

// One mist step over the corner of four tiles, upright and tilted: on one
// thread and in eight bands the same cells change, every one of them lies
// in the canvas's dirty spans, and the spans are the same.
TEST(AirBrushMistBandsTest, EveryChangedCellIsDirtyOnOneThreadAndInBands) {
  platform::headless::HeadlessPlatform headless;
  for (const SPenPose pose : {SPenPose{0.8f, 1.0f, 0.0f}, SPenPose{0.9f, 0.5f, 0.2f}}) {
    struct SOutcome {
      std::vector<int> transit, first, last;
      int rowFirst, rowLast;
    } outcomes[2];
    for (int mt = 0; mt < 2; ++mt) {
      CJobSettings jobs(mt, 4);
      SPaintBed on(256, 256);
      CCellCanvas canvas(256, 256);
      CAirBrushForTest tool;
      tool.leastBandedPieceCells = 0;
      tool.SetProperty(CToolProperty::kSizeId, 0.5f);
      tool.UseCanvas(&canvas);
      tool.PlaceHeads(120.3f, 131.6f, pose);
      tCRect rect;
      ASSERT_EQ(tool.ContinueStroke(on.target, &rect), 2);
      SOutcome& outcome = outcomes[mt];
      for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
          const int v = TransitAt(on.cells, x, y);
          outcome.transit.push_back(v);
          if (v) {
            EXPECT_TRUE(canvas.IsDirty(x, y)) << x << "," << y << " threads " << mt;
          }
        }
      }
      outcome.first = canvas.first;
      outcome.last = canvas.last;
      outcome.rowFirst = canvas.rowFirst;
      outcome.rowLast = canvas.rowLast;
      // Guards against a match between nearly empty results: the upright nib has a half width of
      // 37.75, a disc of about 4,477 cells.
      EXPECT_GT(std::count_if(outcome.transit.begin(), outcome.transit.end(), [](int v) { return v > 0; }),
                1000);
    }
    EXPECT_EQ(outcomes[0].transit, outcomes[1].transit);
    EXPECT_EQ(outcomes[0].first, outcomes[1].first);
    EXPECT_EQ(outcomes[0].last, outcomes[1].last);
    EXPECT_EQ(outcomes[0].rowFirst, outcomes[1].rowFirst);
    EXPECT_EQ(outcomes[0].rowLast, outcomes[1].rowLast);
  }
}

}  // namespace

namespace {

// Without the list of blend-mode names the property reads 0 and a choice
// changes nothing; the mode travels in the settings record, a mode outside
// 0..27 reading as 0.
TEST(AirBrushBlendModeTest, WithoutTheNamesListTheModeStaysAndRecordsCarryIt) {
  CAirBrushForTest airbrush;
  EXPECT_EQ(airbrush.GetProperty(CAirBrushNew::kBlendModeId), 0.0f);
  tCMemFile record;
  // Two records of 20 bytes lie end to end in one file, and each ReadSettings takes up where the
  // last one stopped: mode 5 first, then 40.
  for (int32_t mode : {5, 40}) {
    record.WriteFloat(0.0f);
    record.WriteFloat(0.0f);
    record.WriteLong(0);
    record.WriteLong(mode);
    record.WriteFloat(1.0f);
  }
  record.SeekToStart();
  ASSERT_EQ(airbrush.ReadSettings(&record, 20), 0);
  airbrush.SetProperty(CAirBrushNew::kBlendModeId, 3.0f);
  const auto writtenMode = [&] {
    tCMemFile written;
    EXPECT_EQ(airbrush.WriteSettings(&written), 0);
    // The mode follows three four-byte fields, so it starts at byte 12.
    written.SetPosition(12);
    int32_t mode = -1;
    EXPECT_EQ(written.ReadLong(&mode), 0);
    return mode;
  };
  EXPECT_EQ(writtenMode(), 5);
  ASSERT_EQ(airbrush.ReadSettings(&record, 20), 0);
  EXPECT_EQ(writtenMode(), 0);
}

}  // namespace
