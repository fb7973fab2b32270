// The ink pen's settings, its nib width and spacing, and the stroke steps:
// live stamps while drawn, and at pen-up the refined stroke stamped again.
#include "tools/InkPen.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Stream.h"
#include "paint/cells/PaintCellMap.h"
#include "tools/SampleSmoothing.h"
#include "tools/base/BlendModeProperty.h"
#include "tools/base/StampReplay.h"
#include "tools/base/StrokeCanvas.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

// Below this the smoothing and the taper are off: the live stamps are the
// stroke.
constexpr float kLeastRefinement = 0.006f;
constexpr int kLastBlendMode = 27;

// Expects t in 0..1 and eases it with a slope of 0 at both ends; 0.5 stays 0.5.
float Smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

CInkPen::CInkPen() : CToolBase(kToolId) {}

CInkPen::~CInkPen() = default;

int CInkPen::ResetToDefaults() {
  nibAspect = 1.0f;
  nibTurn = 0.0f;
  flatNib = 0;
  smoothing = 0.1f;
  softEdge = 1;
  taper = 0.0f;
  return CToolBase::ResetToDefaults();
}

float CInkPen::GetNibSize(float pressure) {
  // A script may set any weight; past 1 the nib would grow without bound.
  const float weight = ClampUnit(GetMousePressure());
  // The top quarter of the weight pulls the pressure toward 1: at weight 0.875 a pressure of 0.5
  // becomes 0.75, and at weight 1 any pressure becomes 1.
  if (weight > 0.75f) pressure += (1.0f - pressure) * (weight - 0.75f) * 4.0f;
  lastRawNibSize = GetMinNibSize() + (GetMaxNibSize() - GetMinNibSize()) * pressure * size;
  return std::max(lastRawNibSize, 2.0f);
}

float CInkPen::GetDabSpacing(float nibSize) {
  // The added 0.2 keeps the spacing above 0 even at aspect 0, which matters because TaperPoints
  // divides by it. A round nib of size 32 at aspect 0.5 steps 1.2.
  return flatNib ? 1.0f : nibSize / 16.0f * UsedNibAspect() + 0.2f;
}

float CInkPen::UsedNibAngle() const {
  if (!std::isfinite(nibTurn)) return 0.0f;
  const float turn = nibTurn - std::floor(nibTurn);
  // A tiny negative turn minus its floor can round up to exactly 1, which is the same angle as 0;
  // the result stays in 0 up to but not including 1.
  return turn < 1.0f ? turn : 0.0f;
}

float CInkPen::UsedSmoothing() const { return std::min(smoothing, 1.0f); }

float CInkPen::UsedNibAspect() const { return ClampUnit(nibAspect); }

// True once either setting reaches the least refinement. ContinueStroke then lays provisional
// stamps, and ReplayStroke replaces them at pen-up.
bool CInkPen::Refines() const {
  return !(UsedSmoothing() < kLeastRefinement && taper < kLeastRefinement);
}

// The order of the fields is the block's format and has to match ReadSettings. The first failed
// write skips the rest and its code is returned.
int CInkPen::WriteSettings(tCStream* stream) {
  int result = stream->WriteFloat(nibAspect);
  if (result == 0) result = stream->WriteFloat(nibTurn);
  if (result == 0) result = stream->WriteLong(flatNib);
  if (result == 0) result = stream->WriteFloat(smoothing);
  if (result == 0) result = stream->WriteLong(blendMode);
  if (result == 0) result = stream->WriteFloat(strength);
  if (result == 0) result = stream->WriteLong(softEdge);
  if (result == 0) result = stream->WriteFloat(taper);
  return result;
}

// Each trailing field is read on its own while the block lasts: an older
// block that ends after the blend mode keeps the opacity as it was.
int CInkPen::ReadSettings(tCStream* stream, int length) {
  const int64_t start = stream->GetPosition();
  // Measured from where the block began, so the caller's length decides which trailing fields are
  // present.
  const auto more = [&] { return stream->GetPosition() - start < int64_t{length}; };
  float value = 0.0f;
  int32_t word = 0;
  int result = stream->ReadFloat(&value);
  if (result != 0) return result;
  nibAspect = ClampUnit(value);
  if ((result = stream->ReadFloat(&value)) != 0) return result;
  nibTurn = ClampUnit(value);
  if ((result = stream->ReadLong(&word)) != 0) return result;
  flatNib = word != 0;
  if ((result = stream->ReadFloat(&value)) != 0) return result;
  smoothing = ClampUnit(value);
  if (more()) {
    if ((result = stream->ReadLong(&word)) != 0) return result;
    // A mode outside 0..27 falls back to 0 instead of being clamped to the nearest one.
    blendMode = word >= 0 && word <= kLastBlendMode ? word : 0;
  }
  if (more()) {
    if ((result = stream->ReadFloat(&value)) != 0) return result;
    strength = ClampUnit(value);
  }
  if (more()) {
    if ((result = stream->ReadLong(&word)) != 0) return result;
    softEdge = word != 0;
  }
  if (more()) {
    if ((result = stream->ReadFloat(&value)) != 0) return result;
    taper = ClampUnit(value);
  }
  return RebuildTables();
}

ToolPropertyTable CInkPen::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(RebuildToolTables),
      SettingRow<&CInkPen::nibAspect>(kNibAspectId, CToolProperty::kDial, RebuildToolTables),
      SettingRow<&CInkPen::nibTurn>(kNibAngleId, CToolProperty::kDial, RebuildToolTables),
      SettingRow<&CInkPen::strength>(kOpacityId, CToolProperty::kDial, RebuildToolTables),
      SettingRow<&CInkPen::smoothing>(kSmoothingId, CToolProperty::kDial, RebuildToolTables),
      SettingRow<&CInkPen::taper>(kTaperId, CToolProperty::kDial, RebuildToolTables),
      {kBlendModeId, CToolProperty::kChoice,
       [](const CToolBase& tool) {
         // The row is shared and gets its tool as a plain CToolBase, so the cast holds only while
         // this table is used with a CInkPen.
         return BlendModePosition(static_cast<const CInkPen&>(tool).blendMode);
       },
       [](CToolBase& tool, float value) {
         BlendModeAtPosition(value, &static_cast<CInkPen&>(tool).blendMode);
       },
       RebuildToolTables, nullptr, DescribeBlendModeProperty},
      SettingRow<&CInkPen::flatNib>(kFlatNibId, CToolProperty::kToggle, RebuildToolTables),
      SettingRow<&CInkPen::softEdge>(kSoftEdgeId, CToolProperty::kToggle, RebuildToolTables),
      ActionRow(RebuildToolTables),
      SizeRow(RebuildToolTables),
  };
  return kRows;
}

int CInkPen::BeginStroke(const SStrokeTarget&, tCRect* dirty) {
  *dirty = tCRect();
  // Starts the stroke's path at the pen's position and drops what an earlier stroke recorded;
  // EndStroke decides by the recorded count whether there is anything to replay.
  previousPosition = PositionOf(NewHd.point);
  replaying = 0;
  recorded.RemoveAll();
  liveReaches.Clear();
  return 0;
}

int CInkPen::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  return StampDab(target, dirty, 0, !Refines());
}

int CInkPen::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  // With fewer than two samples there is no path to refine, so the stamp is laid directly as
  // final.
  if (recorded.GetCount() < 2) {
    StampDab(target, dirty, 0, 1);
    recorded.RemoveAll();
    liveReaches.Clear();
    return 0;
  }
  // The last live step comes before the replay, while the live stroke is still in place.
  ContinueStroke(target, dirty);
  ReplayStroke(target);
  recorded.RemoveAll();
  liveReaches.Clear();
  *dirty = tCRect();
  return 0;
}

int CInkPen::CopyRecorded(tCArray<SPenSample>* copy) const {
  // The count is compared as well, so a short copy also counts as a failure. ReplayStroke only
  // tests the result for non-zero.
  if (copy->Copy(recorded) != 0 || copy->GetCount() != recorded.GetCount()) return 5;
  return 0;
}

void CInkPen::ReplayStroke(const SStrokeTarget& target) {
  CPaintCellMap* map = target.paintCells;
  // Without refinement the live stamps are already final, and replaying them would only repeat the
  // work.
  if (!map || !map->IsTransitUsed() || !Refines()) return;
  tCArray<SPenSample> live;
  // The unrefined samples are copied before anything is changed or cleared, so a failure here
  // leaves the live stroke intact.
  if (CopyRecorded(&live) != 0) {
    // The live stroke stands and becomes paint; with a refinement on its
    // stamps saved no undo.
    const tCRect bounds = map->GetTransitBounds();
    if (bounds.right >= 0) {
      // The transit bounds include their last column and row, while the undo area ends one past
      // them: columns 10..19 become 10 to 20.
      canvas->RecordUndoArea(target,
                             {bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1});
    }
    return;
  }
  replaying = 1;
  // Changes recorded in place and may lengthen it; live keeps the samples as they were drawn.
  RefineRecordedPoints();
  map->ClearTransitTiles();
  // The path counters go back to their starting values so that the refined stroke is walked from
  // its beginning, not on from where the live one ended.
  stepCount = 0;
  sampleCount = 0;
  maxPressure = -10000.0f;
  strokeLength = 0.0f;
  pathPos = 0.0f;
  walked = 0.0f;
  OldHd.grainMin = OldHd.grainMax = -1;
  previousPosition = PositionOf(NewHd.point);
  const int liveCount = live.GetCount();
  ReplayStamps(canvas, recorded.GetCount(), [&](int i, tCRect* old, tCRect* stamped) {
    stepCount = i;
    // The first sample is paired with itself, so its step has no length.
    const int before = std::max(i - 1, 0);
    // The live sample's step fills the old rectangle and the refined one's fills stamped. Samples
    // the taper inserted past the live count have no live step. measuredLive is set only around
    // the live one.
    if (i < liveCount) {
      OldHd.point = SStrokePoint(live[before], 0);
      NewHd.point = SStrokePoint(live[i], 0);
      measuredLive = i;
      StampDab(target, old, 1, 0);
      measuredLive = -1;
    }
    OldHd.point = SStrokePoint(recorded[before], 0);
    NewHd.point = SStrokePoint(recorded[i], 0);
    StampDab(target, stamped, 0, 1);
  });
  replaying = 0;
}

void CInkPen::RefineRecordedPoints() {
  // Two samples have no inner point to smooth or taper. The check also keeps n - 1 in TaperPoints
  // from being 0.
  if (recorded.GetCount() < 3) return;
  if (UsedSmoothing() >= kLeastRefinement) {
    // A narrower round nib is smoothed more: at smoothing 0.1 and aspect 0.5 the amount is 0.1 *
    // 50 * 1.5 = 7.5, against 5 for a flat nib.
    const float f = flatNib ? 1.0f : 2.0f - UsedNibAspect();
    SmoothSamples(&recorded[0], recorded.GetCount(), UsedSmoothing() * 50.0f * f);
  }
  // Tapering comes after smoothing because it inserts samples, which would change the spacing of
  // those the smoothing works on.
  if (taper >= kLeastRefinement) TaperPoints();
}

void CInkPen::TaperPoints() {
  const int n = recorded.GetCount();
  // b is the share of pressure left at the stroke's ends, and c the share that returns toward the
  // middle; a taper above 1 counts as 1.
  const float b = std::max(0.0f, 1.0f - taper), c = 1.0f - b;
  for (int i = 0; i < n; ++i) {
    // t is 1 at both ends and 0 in the middle. Five samples at taper 0.25 keep 0.75, 0.875, 1,
    // 0.875 and 0.75 of their pressure.
    const float t = std::fabs(static_cast<float>(i) / static_cast<float>(n - 1) * 2.0f - 1.0f);
    recorded[i].pressure *= c * Smoothstep(1.0f - t) + b;
  }
  // The thinned nib lays its stamps closer: the gaps are filled with
  // samples a spacing apart, walked from the end so that the indices
  // still to come stay where they were.
  for (int i = n - 2; i >= 0; --i) {
    // Held as copies, since the insertions below shift the elements after i.
    const SPenSample from = recorded[i], to = recorded[i + 1];
    const float d = std::hypot(to.x - from.x, to.y - from.y);
    // The lighter end sets the spacing, so the gap is filled closely enough for its thinner part.
    const float spacing = GetDabSpacing(GetNibSize(std::min(from.pressure, to.pressure)));
    // A distance of 11 at spacing 2 gives 5 parts, so four samples are inserted 2.2 apart. Below 2
    // parts there is nothing to insert.
    const int h = static_cast<int>(std::nearbyint(d / spacing - 0.5f));
    if (h < 2) continue;
    const float parts = static_cast<float>(h);
    for (int m = 1; m < h; ++m) {
      const SPenSample between = from + ((to - from) * static_cast<float>(m)) / parts;
      if (recorded.InsertAt(i + m, between) != 0) {
        // The gap stays as it was.
        recorded.RemoveAt(i + 1, m - 1);
        break;
      }
    }
  }
}
