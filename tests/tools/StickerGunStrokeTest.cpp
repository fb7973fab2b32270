// The sticker spray's strokes on a sticker layer, on a clock of the
// test's: where the first sticker lands, how long a resting pen waits,
// and which sticker a grid sheet gives.
#include <gtest/gtest.h>

#include <vector>

#include "content/stickers/StickerManager.h"
#include "paint/CanvasTracing.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/tools/base/StrokeTesting.h"
#include "tests/content/stickers/StickerLayerTesting.h"
#include "tools/StickerGun.h"
#include "tools/base/StrokeTarget.h"

namespace {

// The clock is a plain member that moves only when a test changes it, so waits can be checked to
// the millisecond without sleeping.
class DrivenGun : public CStickerGun {
 public:
  uint32_t now = 1000;
  uint32_t NowMilliseconds() const override { return now; }
  void SetStrokeCanvas(CStrokeCanvas* on) { canvas = on; }
  // One step at the point; first begins the stroke.
  int Step(CLayerBase* layer, float x, float y, bool first) {
    NewHd.point.x = x;
    NewHd.point.y = y;
    NewHd.point.pressure = 1.0f;
    NewHd.point.tilt = 1.0f;
    SStrokeTarget target;
    target.layer = layer;
    tCRect dirty;
    // Both calls get a fresh target and dirty box, so whatever links one step to the next has to
    // live in the gun itself.
    return first ? BeginStroke(target, &dirty) : ContinueStroke(target, &dirty);
  }
};

class StickerGunStroke : public StickerLayerTest {
 protected:
  StickerGunStroke() {
    const uint8_t id[CStickerSheet::kIdSize] = {7, 7, 7};
    sheet.SetId(id);
    // Stands in for the sticker library by answering the gun's queries through the payload
    // pointer. It is installed before the sheet property is set below, so that choosing index 0
    // can find this sheet.
    backboneLog.answer = [this](uint32_t code, tCCmdTarget*, int64_t payload, int) {
      // A library of this one sheet.
      if (code == CStickerManager::kQuerySheetCount) *PointerOf<int>(payload) = 1;
      if (code != CStickerManager::kQuerySheetObject) return 0;
      auto* lookup = PointerOf<StickerSheetLookup>(payload);
      lookup->sheet = &sheet;
      // The lookup carries the id beside the pointer, so both have to describe the same sheet.
      std::memcpy(lookup->sheetId, sheet.GetId(), CStickerSheet::kIdSize);
      return 0;
    };
    gun.SetProperty(CStickerGun::kSheetId, 0.0f);
  }
  DrivenGun gun;
};

TEST_F(StickerGunStroke, TheFirstStepPlacesAtThePenPointWhateverTheDensity) {
  ASSERT_EQ(gun.GetCurrentSheet(), &sheet);
  for (const float density : {0.0f, 0.5f, 1.0f}) {
    gun.SetProperty(CStickerGun::kDensityId, density);
    // The layer keeps the stickers of the earlier densities, so each round counts from here, and
    // the new sticker's index equals the old count.
    const int before = layer.GetStickerCount();
    EXPECT_EQ(gun.Step(&layer, 20.0f, 30.0f, true), 2);
    ASSERT_EQ(layer.GetStickerCount(), before + 1) << "density " << density;
    const SStickerParams* placed = layer.GetStickerParams(before);
    EXPECT_EQ(placed->x, 20.0f);
    EXPECT_EQ(placed->y, 30.0f);
  }
}

TEST_F(StickerGunStroke, ARestingPenPlacesOnceItsWaitIsOver) {
  const struct {
    float density;
    uint32_t wait;
  } kCases[] = {{0.5f, 40}, {0.0f, 200}};
  // For density 0.5 the clock moves 39 ms and nothing may land, then 1 ms more makes 40 and one
  // sticker lands. The early step must not restart the wait, or that last millisecond would not be
  // enough.
  for (const auto& c : kCases) {
    gun.SetProperty(CStickerGun::kDensityId, c.density);
    ASSERT_EQ(gun.Step(&layer, 20.0f, 20.0f, true), 2);
    const int placed = layer.GetStickerCount();
    gun.now += c.wait - 1;
    // The answer is 2 although no sticker lands, so the result alone does not tell whether one was
    // placed; the count does.
    EXPECT_EQ(gun.Step(&layer, 20.0f, 20.0f, false), 2);
    EXPECT_EQ(layer.GetStickerCount(), placed) << "density " << c.density << " too early";
    gun.now += 1;
    EXPECT_EQ(gun.Step(&layer, 20.0f, 20.0f, false), 2);
    EXPECT_EQ(layer.GetStickerCount(), placed + 1) << "density " << c.density << " on time";
  }
  // Full density places at every step; distance-only steps never at rest.
  gun.SetProperty(CStickerGun::kDensityId, 1.0f);
  ASSERT_EQ(gun.Step(&layer, 20.0f, 20.0f, true), 2);
  const int placed = layer.GetStickerCount();
  for (int i = 0; i < 3; ++i) gun.Step(&layer, 20.0f, 20.0f, false);
  EXPECT_EQ(layer.GetStickerCount(), placed + 3);
  gun.SetProperty(CStickerGun::kTimedStepsId, 0.0f);
  // A jump far beyond the longest wait of 200 ms shows that elapsed time no longer counts at all.
  gun.now += 100000;
  for (int i = 0; i < 3; ++i) gun.Step(&layer, 20.0f, 20.0f, false);
  EXPECT_EQ(layer.GetStickerCount(), placed + 3);
}

TEST_F(StickerGunStroke, AGridIndexBeyondTheStickersWrapsRoundThem) {
  // Planes 4 to 9 bring the sheet to ten stickers, while the 4 by 3 grid has twelve cells, so
  // cells 10 and 11 have no sticker of their own.
  for (int i = 4; i < 10; ++i) ASSERT_EQ(sheet.SetStickerPlane(i, 0, MakeFilled(8, 8, 0xFF808080u)), 0);
  sheet.SetGridSize({4, 3});
  ASSERT_EQ(sheet.GetStickerCount(), 10);
  gun.ApplyPreset(2);
  // Full weight on the constant input drives row and column to their last index, 2 and 3. The cell
  // is 2 * 4 + 3 = 11, and 11 modulo 10 stickers gives 1.
  gun.SetVariation(1.0f, CStickerGun::stickerRow, CStickerGun::inputConstant);
  gun.SetVariation(1.0f, CStickerGun::stickerColumn, CStickerGun::inputConstant);
  gun.SetVariation(1.0f, CStickerGun::stickerOpacity, CStickerGun::inputConstant);
  gun.SetVariation(1.0f, CStickerGun::stickerScale, CStickerGun::inputConstant);
  ASSERT_EQ(gun.Step(&layer, 20.0f, 20.0f, true), 2);
  ASSERT_EQ(layer.GetStickerCount(), 1);
  EXPECT_EQ(layer.GetStickerParams(0)->stickerIndex, 1) << "row 2 column 3 is 11, which wraps to 1";
}

TEST_F(StickerGunStroke, AStrokeOnATextLayerPlacesNothingAndAnswersNothingDone) {
  CTextLayer text;
  text.Resize(kSize, kSize);
  EXPECT_EQ(gun.Step(&text, 20.0f, 20.0f, true), 0);
  // Continuing after a begin that did nothing must also answer 0, not pick up a stroke that never
  // started.
  EXPECT_EQ(gun.Step(&text, 30.0f, 20.0f, false), 0);
  EXPECT_EQ(layer.GetStickerCount(), 0);
}

TEST_F(StickerGunStroke, WithoutASheetTheFirstStepSpraysNothing) {
  // The fixture has already chosen the sheet, so the 6 below shows that a stroke does not simply
  // go on with that earlier choice once the library stops answering.
  backboneLog.answer = nullptr;
  EXPECT_EQ(gun.Step(&layer, 20.0f, 20.0f, true), 6);
  EXPECT_EQ(layer.GetStickerCount(), 0);
}

}  // namespace

namespace {

// A canvas whose tracing image answers one colour everywhere.
class CPlainTracing : public CCanvasTracing {
 public:
  explicit CPlainTracing(PixelARGB colour) : colour(colour) {}
  void SetCanvas(tCCmdTarget*) override {}
  void SetScaleMode(int) override {}
  int TracesColour() const override { return 1; }
  PixelARGB GetTraceColour(int, int) const override { return colour; }
  PixelARGB colour;
};
class CTracedCanvas : public CRecordingCanvas {
 public:
  // The canvas only borrows the tracing, which has to outlive it; the test below declares the
  // tracing first for that reason.
  explicit CTracedCanvas(const CCanvasTracing* tracing) : tracing(tracing) {}
  const CCanvasTracing* GetStrokeTracing() const override { return tracing; }
  const CCanvasTracing* tracing;
};

}  // namespace

// With auto trace on the sticker's lightness follows the tracing image
// under the pen, not the paint colour.
TEST_F(StickerGunStroke, TracedColoursDriveTheStickersColourParameters) {
  // The two selections name the matrix cell that kVariationId then writes, so they have to come
  // before it.
  gun.SetProperty(CStickerGun::kSelectedParameterId, CStickerGun::stickerLightness);
  gun.SetProperty(CStickerGun::kSelectedInputId, CStickerGun::inputLightness);
  gun.SetProperty(CStickerGun::kVariationId, 1.0f);
  std::vector<float> shifts;
  for (const PixelARGB traced : {0xFF000000u, 0xFFFFFFFFu}) {
    CPlainTracing tracing(traced);
    CTracedCanvas on(&tracing);
    gun.SetStrokeCanvas(&on);
    const int before = layer.GetStickerCount();
    ASSERT_EQ(gun.Step(&layer, 20.0f, 30.0f, true), 2);
    ASSERT_EQ(layer.GetStickerCount(), before + 1);
    shifts.push_back(layer.GetStickerParams(before)->lightnessShift);
    // The canvas is local to this round of the loop, so the gun must let go of it before it is
    // destroyed.
    gun.SetStrokeCanvas(nullptr);
  }
  // Only the order of the two shifts is checked, so the test does not depend on the exact scale of
  // the lightness shift.
  EXPECT_LT(shifts[0], shifts[1]) << "black traced gives the darker sticker";
}
