// The oil brush's settings, their tables and the width of its nib.
#include "tools/OilPaintNew.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Easing.h"
#include "framework/base/Stream.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

constexpr int kSamples = SStrokeInputState::kPaintSamples;

}  // namespace

COilPaintNew::COilPaintNew() : CToolBase(tool_id::kOilBrush) {
  // The lanes read a nib of one paint from its depths' sums alone.
  nibPaintSums.SumDepthsAloneForOnePaint(true);
}

COilPaintNew::~COilPaintNew() = default;

int COilPaintNew::ResetToDefaults() {
  loading = 0.5f;
  thinners = 0.25f;
  dry = 0;
  autoClean = 1;
  flat = 0;
  return CToolBase::ResetToDefaults();
}

// At a replay's scale the nib is the one the stroke was recorded with,
// scaled: the size comes scaled, from which the size it was set to is
// taken again, and the 50 cells over which the nib opens grow too. The
// cell it opens from stays one cell, which lays no paint at any scale.
float COilPaintNew::OpenNibSize(float pressure) const {
  const float scale = nibMinimumScale;
  const float setSize = size / scale;
  const float least = kLeastNib;
  const float most = kMostNib;
  const float p = pressure;
  if (flat) return scale * (least + (most - least) * setSize) * (p / 3.0f + 0.85f);
  const float low = least * (1.0f + p);
  const float mid = most / 4.0f * 2.0f * p;
  const float high = most * p / 2.5f + most * p / 1.66667f;
  return scale * (setSize <= 0.5f ? low + 2.0f * setSize * (mid - low)
                                  : mid + (setSize - 0.5f) * 2.0f * (high - mid));
}

float COilPaintNew::GetNibSize(float pressure) {
  float r = OpenNibSize(pressure);
  if (flat) return r;
  // A round nib opens from one cell over the first 50 cells of a stroke.
  const float opened = strokeLength / nibMinimumScale;
  if (loading > 0.0f && opened < 50.0f) {
    r = std::max(1.0f, r * std::log(std::max(1.0f, opened / 2.5f)) / std::log(20.0f));
  }
  return r;
}

bool COilPaintNew::GetNibOutline(float sizeFactor, SNibOutline* outline) {
  outline->size = OpenNibSize(sizeFactor);
  outline->aspect = 0.5f;
  outline->secondForm = flat;
  return true;
}

int COilPaintNew::WriteSettings(tCStream* stream) {
  int result = stream->WriteFloat(thinners);
  if (result == 0) result = stream->WriteFloat(loading);
  if (result == 0) result = stream->WriteLong(flat);
  if (result == 0) result = stream->WriteLong(dry);
  return result;
}

int COilPaintNew::ReadSettings(tCStream* stream, int length) {
  const int64_t start = stream->GetPosition();
  int result = stream->ReadFloat(&thinners);
  if (result != 0) return result;
  thinners = ClampUnit(thinners);
  result = stream->ReadFloat(&loading);
  if (result != 0) return result;
  loading = ClampUnit(loading);
  int32_t flag = 0;
  if (stream->GetPosition() - start < length) {
    result = stream->ReadLong(&flag);
    if (result != 0) return result;
    flat = flag != 0;
  }
  if (stream->GetPosition() - start < length) {
    result = stream->ReadLong(&flag);
    if (result != 0) return result;
    dry = flag != 0;
  }
  return RebuildTables();
}

int COilPaintNew::RebuildTables() {
  const float c = std::min(size, 1.0f);
  const float t = (thinners - 0.5f) * 2.0f;
  const float ramp = 120.0f / (8.0f * c + 2.0f);
  for (int i = 0; i < kSamples; ++i) {
    // Bristles in the middle lay and pick up less than those at the edges.
    const float x = (static_cast<float>(i) - 60.0f) / 60.0f * 0.95f;
    float load = 1.0f - BiasCurve(0.9025f - x * x, 0.97f) * 0.95f;
    const float e = std::min(1.0f, static_cast<float>(i < 60 ? i : 119 - i) / ramp);
    float edge = BiasCurve(e, 0.95f);
    // Thin paint spreads evenly across the nib.
    if (t > 0.0f) {
      edge += t * 0.9f * (0.8f - edge);
      load += t * 0.9f * (0.6f - load);
    }
    nibProfile[i].first = edge;
    nibProfile[i].second = load;
  }
  nibEdges.Take(nibProfile);
  noiseFrequency = size * 7100.0f + 28400.0f;
  return 0;
}

void COilPaintNew::SweepNib(const SStrokeTarget& target) {
  noiseFrequency = (size + 1.0f) * 10650.0f + NewHd.point.pressure * 21300.0f;
  CToolBase::SweepNib(target);
}

// Every write rebuilds the tables, whatever it changed.
ToolPropertyTable COilPaintNew::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(RebuildToolTables),
      SettingRow<&COilPaintNew::thinners>(kThinnersId, CToolProperty::kDial, RebuildToolTables),
      SettingRow<&COilPaintNew::loading>(kLoadingId, CToolProperty::kDial, RebuildToolTables),
      SettingRow<&COilPaintNew::dry>(kDryId, CToolProperty::kToggle, RebuildToolTables),
      AutoCleanRow(kAutoCleanId, RebuildToolTables),
      SettingRow<&COilPaintNew::flat>(kFlatId, CToolProperty::kToggle, RebuildToolTables),
      ActionRow(RebuildToolTables),
      SizeRow(RebuildToolTables),
  };
  return kRows;
}
