// The pen's settings, the profile across its nib and the nib's width.
#include "tools/PenNew.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Easing.h"
#include "framework/base/Stream.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

constexpr int kSamples = SStrokeInputState::kPaintSamples;
constexpr float kThinLine = 2.5f;
// A size of 0 still draws a line this much of the largest.
constexpr float kSizeOffset = 0.01f;

}  // namespace

CPenNew::CPenNew() : CToolBase(kToolId) {}

CPenNew::~CPenNew() = default;

int CPenNew::ResetToDefaults() {
  pressureWidth = 0.5f;
  wetness = 0.5f;
  opaqueInk = 0;
  return CToolBase::ResetToDefaults();
}

float CPenNew::ThinLineLimit() const { return kThinLine * GetNibMinimumScale(); }

// A full press gives the whole width; lighter ones narrow it along a
// quarter circle, by the pressure to width at no pressure at all.
float CPenNew::GetNibSize(float pressure) {
  const float least = GetMinNibSize() * GetNibMinimumScale();
  const float most = GetMaxNibSize();
  const float p = std::clamp(pressure, 0.0f, 1.0f);
  // A script may set any share; past 0..1 the nib would grow without bound.
  const float narrowing = 1.0f - ClampUnit(pressureWidth) * std::sqrt(1.0f - p * p);
  unclampedNib = least + (most - least) * (size + kSizeOffset * GetNibMinimumScale()) * narrowing;
  return std::max(unclampedNib, ThinLineLimit());
}

int CPenNew::WriteSettings(tCStream* stream) {
  int result = stream->WriteFloat(pressureWidth);
  if (result == 0) result = stream->WriteFloat(wetness);
  if (result == 0) result = stream->WriteLong(opaqueInk);
  return result;
}

int CPenNew::ReadSettings(tCStream* stream, int length) {
  const int64_t start = stream->GetPosition();
  int result = stream->ReadFloat(&pressureWidth);
  if (result != 0) return result;
  pressureWidth = ClampUnit(pressureWidth);
  result = stream->ReadFloat(&wetness);
  if (result != 0) return result;
  wetness = ClampUnit(wetness);
  if (stream->GetPosition() - start < length) {
    int32_t flag = 0;
    result = stream->ReadLong(&flag);
    if (result != 0) return result;
    opaqueInk = flag != 0;
  }
  return RebuildTables();
}

// Profile A is the ink's coverage across the nib, fuller with more
// wetness; profile B how strongly each sample is refilled from the pen,
// most at the edges. Opaque ink keeps a little coverage at the very edges.
int CPenNew::RebuildTables() {
  const float reach = opaqueInk ? 0.97f : 1.0f;
  for (int i = 0; i < kSamples; ++i) {
    const float u = reach * (static_cast<float>(i) - 59.5f) / 59.5f;
    const float t = reach * reach - u * u;
    nibProfile[i].first = BiasCurve(t, 0.2f * wetness + 0.6f);
    const float refill = opaqueInk ? 0.12f * size + 0.84f : 0.8f;
    nibProfile[i].second = 1.0f - 0.95f * BiasCurve(t, refill);
  }
  RefreshPickupScales();
  return 0;
}

// Every write rebuilds the tables, whatever it changed.
ToolPropertyTable CPenNew::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(RebuildToolTables),
      SettingRow<&CPenNew::pressureWidth>(kPressureWidthId, CToolProperty::kDial,
                                          RebuildToolTables),
      // Held in 0..1 as the record holds it: the ink's integer sums grow with
      // it and a script may write any number.
      {kWetnessId, CToolProperty::kDial, ReadSetting<&CPenNew::wetness>,
       [](CToolBase& tool, float value) { static_cast<CPenNew&>(tool).wetness = ClampUnit(value); },
       RebuildToolTables},
      SettingRow<&CPenNew::opaqueInk>(kOpaqueInkId, CToolProperty::kToggle, RebuildToolTables),
      ActionRow(RebuildToolTables),
      SizeRow(RebuildToolTables),
  };
  return kRows;
}
