// The fill tool's settings, properties and the stroke operations that run
// the one fill of a stroke.
#include "tools/FillTool.h"

#include <memory>

#include "framework/base/FloatRounding.h"
#include "framework/base/Progress.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/base/BlendModeProperty.h"
#include "tools/base/ColourMatch.h"
#include "tools/base/ScratchCopies.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

// ResetToDefaults restores this value, and the initialiser of tolerance in the class repeats it,
// so the two have to change together for a new tool and a reset one to agree.
constexpr float kDefaultTolerance = 0.1f;

}  // namespace

CFillTool::CFillTool() : CToolBase(kToolId) {}

CFillTool::~CFillTool() = default;

int CFillTool::ResetToDefaults() {
  tolerance = kDefaultTolerance;
  antiAlias = 1;
  currentLayerOnly = 0;
  return CToolBase::ResetToDefaults();
}

// The fields go out in the order ReadSettings takes them, five of four bytes each, which makes the
// 20 of kSettingsBlockLength. After the first failure the remaining writes are skipped and that
// failure is returned.
int CFillTool::WriteSettings(tCStream* stream) {
  int result = stream->WriteFloat(tolerance);
  if (result == 0) result = stream->WriteLong(antiAlias);
  if (result == 0) result = stream->WriteLong(currentLayerOnly);
  if (result == 0) result = stream->WriteLong(blendMode);
  if (result == 0) result = stream->WriteFloat(strength);
  return result;
}

int CFillTool::ReadSettings(tCStream* stream, int length) {
  if (length < kSettingsBlockLength) return kResultSuccess;
  // The block is read into locals first, so a stream that fails halfway leaves the current
  // settings untouched.
  float readTolerance = 0.0f, readStrength = 0.0f;
  int32_t readAntiAlias = 0, readLayerOnly = 0, readMode = 0;
  int result = stream->ReadFloat(&readTolerance);
  if (result == 0) result = stream->ReadLong(&readAntiAlias);
  if (result == 0) result = stream->ReadLong(&readLayerOnly);
  if (result == 0) result = stream->ReadLong(&readMode);
  if (result == 0) result = stream->ReadFloat(&readStrength);
  if (result != 0) return result;
  tolerance = ClampUnit(readTolerance);
  antiAlias = readAntiAlias != 0;
  currentLayerOnly = readLayerOnly != 0;
  // The stored mode may lie outside the known range, and then falls back to mode 0.
  blendMode = readMode >= 0 && readMode < kBlendModeCount ? readMode : 0;
  strength = ClampUnit(readStrength);
  return kResultSuccess;
}

ToolPropertyTable CFillTool::PropertyTable() const {
  // A change is read by the next fill: nothing to rebuild.
  static constexpr SToolPropertyRow kRows[] = {
      SettingRow<&CFillTool::strength>(kStrengthId, CToolProperty::kDial, nullptr),
      {kBlendModeId, CToolProperty::kChoice,
       [](const CToolBase& tool) {
         // The cast is unchecked, so these rows may only be applied to a CFillTool.
         return BlendModePosition(static_cast<const CFillTool&>(tool).blendMode);
       },
       [](CToolBase& tool, float value) {
         BlendModeAtPosition(value, &static_cast<CFillTool&>(tool).blendMode);
       },
       nullptr, nullptr, DescribeBlendModeProperty},
      SettingRow<&CFillTool::tolerance>(kToleranceId, CToolProperty::kDial, nullptr),
      SettingRow<&CFillTool::antiAlias>(kAntiAliasId, CToolProperty::kToggle, nullptr),
      SettingRow<&CFillTool::currentLayerOnly>(kCurrentLayerOnlyId, CToolProperty::kToggle,
                                               nullptr),
      ActionRow(nullptr),
  };
  return kRows;
}

int CFillTool::BeginStroke(const SStrokeTarget& target, tCRect* dirty) {
  return ContinueStroke(target, dirty);
}

int CFillTool::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  // This report lasts until the return and so spans the merging of the layers too, which the one
  // inside ContinueStroke does not.
  tCProgress busy(100, tCString(), 1);
  return ContinueStroke(target, dirty);
}

int CFillTool::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  CPaintCellMap* cells = target.paintCells;
  const tCRect bounds = cells ? cells->GetBounds() : tCRect();
  const int x = RoundHalfEvenToInt(NewHd.point.x);
  const int y = RoundHalfEvenToInt(NewHd.point.y);
  // A missing cell map is caught here as well, after bounds fell back to an empty rectangle.
  // Nothing has been written to dirty yet.
  if (!cells || x < 0 || y < 0 || x >= bounds.right || y >= bounds.bottom) return kResultSuccess;
  if (const CImNav16* mask = FillMaskOf(target)) {
    // A mask smaller than the layer is not read beyond its edge, so a seed out there goes on
    // unblocked.
    if (x < mask->GetWidth() && y < mask->GetHeight() && MaskBlocks(mask->GetRow(y)[x]))
      return kResultHandled;
  }
  // source may point into this merged layer, so it has to outlive the flood.
  std::unique_ptr<CLayer> merged;
  if (!currentLayerOnly && canvas) {
    const int made = canvas->MergeAllLayers(&merged);
    if (made != kResultSuccess) return made;
  }
  CPaintCellMap* source = merged ? merged->GetPaintCellMap() : cells;
  if (!source) return kResultOutOfMemory;
  // FloodFill matches cells against this member, so it is set before the call.
  referenceColour = ReferenceColourAt(source, x, y);
  int flooded = 0;
  {
    tCProgress busy(100, tCString(), 1);
    flooded = FloodFill({x, y}, target, source);
  }
  // On failure dirty stays as it was. Otherwise the inclusive bounds left by the flood become a
  // half-open rectangle: columns 3 to 7 give left 3 and right 8.
  if (flooded != kResultSuccess) return flooded;
  *dirty = {fillColumnFirst, fillRowFirst, fillColumnLast + 1, fillRowLast + 1};
  return kResultHandled;
}
