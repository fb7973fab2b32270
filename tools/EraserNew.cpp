// The eraser: its softness and tip, the erasing of one cell, and the
// removal of stickers on sticker layers.
#include "tools/EraserNew.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Easing.h"
#include "framework/base/Stream.h"
#include "paint/LayerBase.h"
#include "paint/cells/PaintCell.h"
#include "tools/StickerEraser.h"
#include "tools/base/CellRounding.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

constexpr int kSamples = SStrokeInputState::kPaintSamples;

// A Gaussian falloff over 0..1: 1 at u = 0, about 0.22 at 0.5 and about 0.002 at 1.
float Bell(float u) {
  const float d = 3.5f * u;
  return std::exp(-(d * d) / 2.0f);
}

// Sticker layers lose whole stickers, never paint cells.
bool OnStickerLayer(const SStrokeTarget& target) {
  // A target without a layer gives false, so its stroke goes to the base class.
  return target.layer && target.layer->GetKind() == CLayerBase::kKindSticker;
}

}  // namespace

CEraserNew::CEraserNew() : CToolBase(kToolId) {}

CEraserNew::~CEraserNew() = default;

int CEraserNew::ResetToDefaults() {
  softness = 0.5f;
  return CToolBase::ResetToDefaults();
}

// Pressure p enters as 1 - sqrt(1 - p * p), so the width grows slowly at first and fast near full
// pressure. With softness 0.5, size 0.5 and scale 1, full pressure gives 1 + 99 * 0.51 = 51.49 and
// none gives about 33.5. At softness 1 pressure no longer changes the width.
float CEraserNew::GetNibSize(float pressure) {
  // Above 1 the root below has no value.
  const float p = ClampUnit(pressure);
  const float a = std::sqrt(1.0f - p * p);
  // The least nib and the size's offset grow with a replay's scale, as the
  // size does.
  const float scale = GetNibMinimumScale();
  const float least = GetMinNibSize(), most = GetMaxNibSize();
  // A script may set any softness; past 0..1 the nib would grow without bound.
  const float soft = ClampUnit(softness);
  return least * scale +
         (most - least) * ((size + 0.01f * scale) * (1.0f - a * (1.0f - soft) / 1.4f));
}

int CEraserNew::WriteSettings(tCStream* stream) { return stream->WriteFloat(softness); }

// Reads back the single float WriteSettings wrote. A failed read returns before softness or the
// profile is touched.
int CEraserNew::ReadSettings(tCStream* stream, int) {
  float value = 0.0f;
  const int result = stream->ReadFloat(&value);
  if (result != 0) return result;
  softness = ClampUnit(value);
  RebuildTables();
  return 0;
}

// Must run again after softness changes, as nibProfile is derived from it. The curve peaks at
// sample 60, where x is 0.
int CEraserNew::RebuildTables() {
  for (int i = 0; i < kSamples; ++i) {
    const float x = (static_cast<float>(i) - 60.0f) / 60.0f * 3.5f;
    const float e = std::exp(-(x * x) / 2.0f);
    nibProfile[i].first = BiasCurve(e, 1.0f - softness / 2.0f);
    nibProfile[i].second = 0.0f;
  }
  return 0;
}

int CEraserNew::ComputeDab(CPaintCell* cell, int, const float alongAcross[2], float nibWidth,
                           int coverage) {
  const float u = alongAcross[0], v = alongAcross[1];
  float A = 0.0f, unused = 0.0f;
  SampleNibProfile(&A, &unused, nibReversed ? 1.0f - v : v, nibWidth);
  if (segmentKind == kSegmentDot) {
    // Maps the dab's square to -1..1 on both axes, so r2 above 1 lies outside the round tip.
    const float x = 2.0f * (u - 0.5f), y = 2.0f * (v - 0.5f);
    const float r2 = x * x + y * y;
    if (r2 > 1.0f) {
      A = 0.0f;
    } else {
      // The profile runs from the rim to the centre; the last two cells
      // fade out.
      const float r = std::sqrt(r2);
      A = 0.0f;
      SampleNibProfile(&A, &unused, 0.5f - r / 2.0f, nibWidth);
      // With nibWidth 20 the fade begins at r = 0.9, and at r = 0.95 it halves the amount.
      if (1.0f - r < 2.0f / nibWidth) A *= (1.0f - r) * nibWidth / 2.0f;
    }
  } else if (segmentKind != kSegmentBody) {
    const bool opening = segmentKind == kSegmentStartCap || segmentKind == kSegmentOpeningCap;
    // Caps are strongest where they meet the body: u = 1 for opening ones, u = 0 for the others.
    // Below 0.3 the amount falls in proportion, so g = 0.15 halves it.
    const float g = Bell(v - 0.5f) * (opening ? Bell(1.0f - u) : Bell(u));
    if (g <= 0.0f) {
      A = 0.0f;
    } else if (g < 0.3f) {
      A = A * g / 0.3f;
    }
  }
  const float pu = OldHd.point.pressure + (NewHd.point.pressure - OldHd.point.pressure) * u;
  // Pressure counts squared: half pressure erases a quarter as much.
  const float f = pu * pu * A * static_cast<float>(coverage) / 240.0f;
  const int d = cell->depth;
  // The added 280 lets a cell with no depth still lose alpha. With depth 1000 and f = 0.5, x is
  // 640 and 360 remains; with f = 0.875, x is 1120, which leaves 120 to take from the alpha.
  const int x = std::max(0, RoundCellValue(static_cast<float>(d + 280) * f));
  if (x == 0) return 0;
  cell->depth = static_cast<uint16_t>(d - std::min(d, x));
  if (cell->depth != 0) return 0;
  // Flat paint loses its colour by what is left of the amount.
  const int rest = x - d;
  const int alpha = static_cast<int>(cell->colour >> 24);
  cell->colour = (static_cast<uint32_t>(alpha - std::min(alpha, rest)) << 24) | (cell->colour & 0xFFFFFFu);
  const int shine = static_cast<int>(cell->GetShine());
  cell->wetShine = static_cast<uint8_t>(shine - std::min(shine, 2 * rest));
  cell->metallic = static_cast<uint8_t>(cell->metallic - std::min<int>(cell->metallic, rest));
  return 0;
}

int CEraserNew::BeginStroke(const SStrokeTarget& target, tCRect* dirty) {
  if (!OnStickerLayer(target)) return CToolBase::BeginStroke(target, dirty);
  *dirty = tCRect();
  // EraseStickers measures its first segment from here, so this must be set before the stroke
  // continues.
  previousPosition = PositionOf(NewHd.point);
  return 0;
}

int CEraserNew::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  if (!OnStickerLayer(target)) return CToolBase::ContinueStroke(target, dirty);
  return EraseStickers(target, dirty);
}

int CEraserNew::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  if (!OnStickerLayer(target)) return CToolBase::EndStroke(target, dirty);
  // A click that never moved erases here too.
  return EraseStickers(target, dirty);
}

// Erases at the newest point only; the distance from the previous one just adds to strokeLength.
int CEraserNew::EraseStickers(const SStrokeTarget& target, tCRect* dirty) {
  const tCPointF at = PositionOf(NewHd.point);
  const float segment = Distance(at, previousPosition);
  if (NewHd.point.jumpMark) nibReversed = !nibReversed;
  segmentKind = kSegmentBody;
  const float t = (OldHd.point.pressure + NewHd.point.pressure) / 2.0f;
  const float radius = GetNibSize(ClampUnit(t)) / 2.0f;
  *dirty = tCRect();
  // A layer that fails this cast loses nothing and dirty stays empty, yet the stroke's length and
  // position still advance.
  if (auto* stickers = dynamic_cast<CStickerEraser*>(target.layer)) {
    stickers->EraseStickersAt(at, radius, softness, t, dirty);
  }
  strokeLength += segment;
  previousPosition = at;
  return 2;
}

ToolPropertyTable CEraserNew::PropertyTable() const {
  // Static, so the rows outlive the call that returns them.
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(nullptr),
      SettingRow<&CEraserNew::softness>(kSoftnessId, CToolProperty::kDial, RebuildToolTables),
      ActionRow(nullptr),
      SizeRow(nullptr),
  };
  return kRows;
}
