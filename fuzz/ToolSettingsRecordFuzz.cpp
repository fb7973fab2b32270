// Reads arbitrary bytes as a tool's settings record, as a tool preset, a
// script's tool data or a painting would hand it over, into every tool that
// exists. Whatever the bytes, the read must end with a result, leave the
// settings in their ranges and the stream inside its bytes; a record that
// reads cleanly must write again and read back to the same settings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzInput.h"
#include <vector>

#include "tools/AirBrushNew.h"
#include "tools/ChalkNew.h"
#include "tools/CrayonNew.h"
#include "tools/EraserNew.h"
#include "tools/FillTool.h"
#include "tools/GlitterGun.h"
#include "tools/GloopPen.h"
#include "tools/InkPen.h"
#include "tools/OilPaintNew.h"
#include "tools/PaintRoller.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/PenNew.h"
#include "tools/PencilNew.h"
#include "tools/StickerGun.h"
#include "tools/WaterColour.h"
#include "tools/base/SelectionTool.h"

namespace {

// Gives a fresh tool for a number, owned by the caller. RecordedSettings() and CheckRanges() use
// the same numbering, so renumbering a case here means changing it there too, or settings are
// asked of the wrong tool.
std::unique_ptr<CToolBase> MakeTool(int which) {
  switch (which) {
    case 1:
      return std::make_unique<COilPaintNew>();
    case 2:
      return std::make_unique<CPencilNew>();
    case 3:
      return std::make_unique<CEraserNew>();
    case 4:
      return std::make_unique<CAirBrushNew>();
    case 5:
      return std::make_unique<CWaterColour>();
    case 6:
      return std::make_unique<CPenNew>();
    case 7:
      return std::make_unique<CPaintRoller>();
    case 8:
      return std::make_unique<CCrayonNew>();
    case 9:
      return std::make_unique<CChalkNew>();
    case 10:
      return std::make_unique<CPaletteKnifeNew>();
    case 11:
      return std::make_unique<CGlitterGun>();
    case 12:
      return std::make_unique<CInkPen>();
    case 13:
      return std::make_unique<CGloopPen>();
    case 14:
      return std::make_unique<CFillTool>();
    case 15:
      return std::make_unique<CStickerGun>();
    // Number 0 lands here, as does any number without a case of its own.
    default:
      return std::make_unique<CSelectionTool>();
  }
}
// The 15 cases above plus the default. The entry point takes its first byte modulo this, so a case
// added to MakeTool() stays out of reach until this grows with it.
constexpr int kToolKinds = 16;

// The tool's settings that a record holds, as properties: those in 0..1
// and the toggles.
struct SRecordedSettings {
  // Property ids whose values must lie in 0..1, both ends included.
  std::vector<int> units;
  // Property ids whose values must be exactly 0 or 1.
  std::vector<int> flags;
};
// Both CheckRanges() and the round trip at the end walk these lists, so a setting left out here is
// neither range checked nor compared after rereading.
SRecordedSettings RecordedSettings(int which) {
  switch (which) {
    case 1:
      return {{COilPaintNew::kThinnersId, COilPaintNew::kLoadingId},
              {COilPaintNew::kDryId, COilPaintNew::kFlatId}};
    case 2:
      return {{CPencilNew::kSideShadingId, CPencilNew::kDensityId, CPencilNew::kSmoothingId},
              {CPencilNew::kLineModeId}};
    case 3:
      return {{CEraserNew::kSoftnessId}, {}};
    case 4:
      return {{CAirBrushNew::kTiltId, CAirBrushNew::kFadeLengthId, CAirBrushNew::kOpacityId,
               CAirBrushNew::kHardnessId, CAirBrushNew::kSpatterId},
              {CAirBrushNew::kBuildUpId}};
    case 5:
      return {{CWaterColour::kDilutionId, CWaterColour::kLoadingId, CWaterColour::kColourHoldId},
              {CWaterColour::kHardNibId, CWaterColour::kCoverageModeId}};
    case 6:
      return {{CPenNew::kPressureWidthId, CPenNew::kWetnessId}, {CPenNew::kOpaqueInkId}};
    case 7:
      return {{CPaintRoller::kThinnersId, CPaintRoller::kLoadingId}, {}};
    case 8:
      return {{CCrayonNew::kSoftnessId}, {}};
    case 10:
      return {{CPaletteKnifeNew::kBlurAmountId, CPaletteKnifeNew::kCarryId,
               CPaletteKnifeNew::kEdgeWidthId, CPaletteKnifeNew::kFleckSizeId,
               CPaletteKnifeNew::kFleckCountId, CPaletteKnifeNew::kFleckSoftnessId,
               CPaletteKnifeNew::kTravelId, CPaletteKnifeNew::kLoadingId,
               CPaletteKnifeNew::kBladeAngleId},
              {CPaletteKnifeNew::kAutoCleanId, CPaletteKnifeNew::kFollowPenId}};
    case 11:
      return {{CGlitterGun::kGlitterSizeId, CGlitterGun::kColourVariationId}, {}};
    case 12:
      return {{CInkPen::kNibAspectId, CInkPen::kNibAngleId, CInkPen::kOpacityId,
               CInkPen::kSmoothingId, CInkPen::kTaperId},
              {CInkPen::kFlatNibId, CInkPen::kSoftEdgeId}};
    case 13:
      return {{CGloopPen::kRiseId, CGloopPen::kHoldId, CGloopPen::kFallId, CGloopPen::kFloorId,
               CGloopPen::kOpacityId},
              {}};
    case 14:
      return {{CFillTool::kToleranceId, CFillTool::kStrengthId},
              {CFillTool::kAntiAliasId, CFillTool::kCurrentLayerOnlyId}};
    case 15:
      return {{CStickerGun::kDensityId},
              {CStickerGun::kTimedStepsId, CStickerGun::kShadowId, CStickerGun::kPaintIntoLayerId}};
    // Tools 0 and 9 come here: with both lists empty, only the values read through CToolBase are
    // checked for them.
    default:
      return {};
  }
}

// Runs whatever the read returned, so a record refused halfway must still leave the tool within
// its ranges. The number must be the one the tool was made with, since it picks the cast and the
// property ids below.
void CheckRanges(const CToolBase& tool, int which) {
  FUZZ_CHECK(std::isfinite(tool.GetSize()) && tool.GetSize() >= 0.0f && tool.GetSize() <= 10.0f);
  FUZZ_CHECK(tool.GetMousePressure() >= 0.0f && tool.GetMousePressure() <= 1.0f);
  FUZZ_CHECK(tool.GetAutoClean() == 0 || tool.GetAutoClean() == 1);
  if (which == 10) {
    // The cast holds because MakeTool() makes a CPaletteKnifeNew for 10.
    const int mode = static_cast<const CPaletteKnifeNew&>(tool).GetMode();
    FUZZ_CHECK(mode >= 0 && mode <= 4);
  }
  // Settings of the engines, read back as properties.
  auto& engine = const_cast<CToolBase&>(tool);
  const SRecordedSettings settings = RecordedSettings(which);
  for (int id : settings.units) {
    const float value = engine.GetProperty(id);
    // A NaN fails both comparisons, so it needs no separate isfinite check.
    FUZZ_CHECK(value >= 0.0f && value <= 1.0f);
  }
  for (int id : settings.flags) {
    const float value = engine.GetProperty(id);
    FUZZ_CHECK(value == 0.0f || value == 1.0f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  // A first byte of 42 gives 42 % 16 = 10, the palette knife; empty input gives 0, the selection
  // tool.
  const int which = (size > 0 ? data[0] : 0) % kToolKinds;
  std::unique_ptr<CToolBase> tool = MakeTool(which);
  const int result = tool->ReadSettingsRecord(&stream);
  CheckRanges(*tool, which);
  FUZZ_CHECK(stream.GetPosition() >= 0 && stream.GetPosition() <= stream.GetLength());
  if (result == 0) {
    tCMemFile copy;
    FUZZ_CHECK(tool->WriteSettingsRecord(&copy) == 0);
    // Rewinds so that the second read begins at the record just written.
    copy.SeekToStart();
    // A new tool of the same kind, so that matching values must come from the record or the
    // defaults, not from what the first tool still holds.
    std::unique_ptr<CToolBase> again = MakeTool(which);
    FUZZ_CHECK(again->ReadSettingsRecord(&copy) == 0);
    // Compared exactly, floats included: a value that is rounded or clamped differently on the
    // second pass fails.
    FUZZ_CHECK(again->GetSize() == tool->GetSize());
    FUZZ_CHECK(again->GetStrokeCount() == tool->GetStrokeCount());
    FUZZ_CHECK(again->GetNoiseOffset() == tool->GetNoiseOffset());
    const SRecordedSettings settings = RecordedSettings(which);
    // Goes over both lists by pointer, without copying them; settings has to outlive the loop.
    for (const std::vector<int>* ids : {&settings.units, &settings.flags}) {
      for (int id : *ids) FUZZ_CHECK(again->GetProperty(id) == tool->GetProperty(id));
    }
  }
  return 0;
}
