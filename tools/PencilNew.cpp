// The pencil's settings, its nib profile and width, and the stroke steps
// that choose between grain mode and line mode.
#include "tools/PencilNew.h"

#include <algorithm>
#include <cmath>

#include "framework/base/FloatRounding.h"
#include "framework/base/Stream.h"
#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

constexpr int kSamples = SStrokeInputState::kPaintSamples;
// Below this smoothing the live dabs are the stroke: no replay at pen-up.
constexpr float kLeastSmoothing = 0.006f;

// The shape across the nib for side shading h: a triangle whose apex moves
// from the middle to one edge, then a shoulder that widens from there.
float ProfileShape(int i, float h) {
  const float x = static_cast<float>(i);
  if (h <= 0.75f) {
    const float p = 12.0f + 48.0f * (1.0f - h / 0.75f);
    return x <= p ? x / p : 1.0f - (x - p) / (119.0f - p);
  }
  const float t = 1.0f - 4.0f * (h - 0.75f);
  const float peak = 0.7f + 0.3f * t;
  const float tail = 0.7f * (1.0f - t);
  const float e = 119.0f - 12.0f * (1.0f - t);
  if (x <= 12.0f) return peak * x / 12.0f;
  if (x <= e) return peak + (tail - peak) * (x - 12.0f) / (e - 12.0f);
  return tail * (1.0f - (x - e) / (120.0f - e));
}

}  // namespace

CPencilNew::CPencilNew() : CToolBase(kToolId) {}

CPencilNew::~CPencilNew() = default;

int CPencilNew::ResetToDefaults() {
  sideShading = 0.0f;
  density = 0.5f;
  lineMode = 0;
  smoothing = 0.3f;
  return CToolBase::ResetToDefaults();
}

// The fixed parts of the width (the least nib, the pressure's share, the
// least size and the line mode's lower limit) grow with a replay's scale,
// as the size does.
float CPencilNew::GetNibSize(float pressure) {
  const float scale = GetNibMinimumScale();
  const float least = GetMinNibSize();
  const float most = GetMaxNibSize();
  if (lineMode) {
    lineNibSize = least * scale + (most - least) * size;
    return std::max(lineNibSize, LineNibLimit());
  }
  const float a = std::max(size, 0.1f * scale);
  const float c = (most - least) * a + (least + 0.3f * pressure) * scale;
  // A script may set any shading; the nib widens only as far as 0..1 takes it.
  const float shading = ClampUnit(sideShading);
  return shading < 0.75f ? c * (1.0f + shading * 2.6666667f) : 3.0f * c;
}

int CPencilNew::WriteSettings(tCStream* stream) {
  int result = stream->WriteFloat(sideShading);
  if (result == 0) result = stream->WriteFloat(density);
  if (result == 0) result = stream->WriteLong(lineMode);
  if (result == 0) result = stream->WriteFloat(smoothing);
  return result;
}

int CPencilNew::ReadSettings(tCStream* stream, int length) {
  const int64_t start = stream->GetPosition();
  // Outside 0..1 these give a negative or oversized nib and deposit.
  int result = stream->ReadFloat(&sideShading);
  if (result != 0) return result;
  sideShading = ClampUnit(sideShading);
  result = stream->ReadFloat(&density);
  if (result != 0) return result;
  density = ClampUnit(density);
  if (stream->GetPosition() - start < length) {
    int32_t flag = 0;
    result = stream->ReadLong(&flag);
    if (result != 0) return result;
    lineMode = flag != 0;
    if (stream->GetPosition() - start < length) {
      result = stream->ReadFloat(&smoothing);
      if (result != 0) return result;
      smoothing = ClampUnit(smoothing);
    }
  }
  return RebuildTables();
}

int CPencilNew::RebuildTables() {
  for (int i = 0; i < kSamples; ++i) {
    nibProfile[i].first = 0.2f + 0.8f * ProfileShape(i, sideShading);
    nibProfile[i].second = 0.0f;
  }
  return 0;
}

float CPencilNew::LineNibLimit() const { return 3.0f * GetNibMinimumScale(); }

float CPencilNew::UsedSmoothing() const { return std::min(smoothing, 1.0f); }

// Line mode lists the smoothing in the side shading's place. Every write
// rebuilds the tables, whatever it changed.
ToolPropertyTable CPencilNew::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(RebuildToolTables),
      SettingRow<&CPencilNew::density>(kDensityId, CToolProperty::kDial, RebuildToolTables),
      {kSideShadingId, CToolProperty::kDial, ReadSetting<&CPencilNew::sideShading>,
       WriteSetting<&CPencilNew::sideShading>, RebuildToolTables,
       [](const CToolBase& tool) { return !static_cast<const CPencilNew&>(tool).lineMode; }},
      {kSmoothingId, CToolProperty::kDial, ReadSetting<&CPencilNew::smoothing>,
       WriteSetting<&CPencilNew::smoothing>, RebuildToolTables,
       [](const CToolBase& tool) { return static_cast<const CPencilNew&>(tool).lineMode != 0; }},
      {kLineModeId, CToolProperty::kToggle, ReadSetting<&CPencilNew::lineMode>,
       [](CToolBase& tool, float value) { static_cast<CPencilNew&>(tool).SetLineMode(value); },
       RebuildToolTables},
      ActionRow(RebuildToolTables),
      SizeRow(RebuildToolTables),
  };
  return kRows;
}

void CPencilNew::SetLineMode(float value) {
  const int on = value >= 0.5f;
  if (on == lineMode) return;
  lineMode = on;
  SendToBackdrop(kMessagePropertyListChanged, this, kLineModeId);
}

template <class Step>
int CPencilNew::WithTiltedNib(Step step) {
  GetPaintColour(&pieceColour);
  pieceMetallic = RoundHalfEvenToInt(GetMetallicValue() * 255.0f);
  if (!(sideShading > 0.1f && NewHd.point.tilt < 0.95f)) return step();
  const float angle = (1.5f - NewHd.point.rotation) * 6.2831855f;
  tiltSin = std::sin(angle);
  tiltCos = std::cos(angle);
  const tCPointF newAxis = NewHd.perp, oldAxis = OldHd.perp;
  NewHd.perp = OldHd.perp = tCPointF(tiltSin, tiltCos);
  nibReversed = 0;
  NewHd.point.jumpMark = 0;
  const int result = step();
  NewHd.perp = newAxis;
  OldHd.perp = oldAxis;
  return result;
}

int CPencilNew::BeginStroke(const SStrokeTarget& target, tCRect* dirty) {
  previousPosition = PositionOf(NewHd.point);
  replaying = 0;
  recorded.RemoveAll();
  if (lineMode) {
    *dirty = tCRect();
    return 0;
  }
  return WithTiltedNib([&] { return CToolBase::BeginStroke(target, dirty); });
}

int CPencilNew::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  if (lineMode) return StampDab(target, dirty, 0, UsedSmoothing() < kLeastSmoothing);
  return WithTiltedNib([&] { return CToolBase::ContinueStroke(target, dirty); });
}

int CPencilNew::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  if (!lineMode) return WithTiltedNib([&] { return CToolBase::EndStroke(target, dirty); });
  ContinueStroke(target, dirty);
  return ReplayLineStroke(target, dirty);
}
