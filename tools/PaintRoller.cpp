// The paint roller's settings, its tables and the width of its nib.
#include "tools/PaintRoller.h"

#include <algorithm>

#include "framework/base/Easing.h"
#include "framework/base/Stream.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

constexpr int kSamples = SStrokeInputState::kPaintSamples;

}  // namespace

CPaintRoller::CPaintRoller() : CToolBase(tool_id::kRoller) {
  mousePressure = kDefaultWeight;
  // A roller that picks nothing up carries one paint but for its depths,
  // which its reads take from the depths' sums alone.
  nibPaintSums.SumDepthsAloneForOnePaint(true);
}

CPaintRoller::~CPaintRoller() = default;

int CPaintRoller::ResetToDefaults() {
  loading = 0.5f;
  thinners = 0.5f;
  autoClean = 1;
  const int result = CToolBase::ResetToDefaults();
  mousePressure = kDefaultWeight;
  return result;
}

// The least nib grows with a replay's scale, as the size does.
float CPaintRoller::GetNibSize(float) {
  const float least = GetMinNibSize(), most = GetMaxNibSize();
  return least * GetNibMinimumScale() + (most - least) * size;
}

int CPaintRoller::WriteSettings(tCStream* stream) {
  const int result = stream->WriteFloat(thinners);
  return result != 0 ? result : stream->WriteFloat(loading);
}

// The tables follow the size alone: nothing here rebuilds them.
int CPaintRoller::ReadSettings(tCStream* stream, int) {
  int result = stream->ReadFloat(&thinners);
  if (result != 0) return result;
  thinners = ClampUnit(thinners);
  result = stream->ReadFloat(&loading);
  if (result != 0) return result;
  loading = ClampUnit(loading);
  return 0;
}

int CPaintRoller::RebuildTables() {
  for (int i = 0; i < kSamples; ++i) {
    // Flat but for the first five and the last four samples.
    const float e = i < 5     ? static_cast<float>(i) / 5.0f
                    : i > 115 ? static_cast<float>(119 - i) / 5.0f
                              : 1.0f;
    const float c = 0.97f * e;
    nibProfile[i].first = BiasCurve(c, 0.98f) * 0.96f;
    nibProfile[i].second = 1.0f - BiasCurve(c, 0.99f) * 0.94f;
  }
  nibEdges.Take(nibProfile);
  noiseFrequency = size * 710.0f + 2840.0f;
  return 0;
}

// A size write rebuilds the tables through the base; the other settings
// are read where they are used.
ToolPropertyTable CPaintRoller::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(nullptr),
      SettingRow<&CPaintRoller::thinners>(kThinnersId, CToolProperty::kDial, nullptr),
      SettingRow<&CPaintRoller::loading>(kLoadingId, CToolProperty::kDial, nullptr),
      AutoCleanRow(kAutoCleanId, nullptr),
      ActionRow(nullptr),
      SizeRow(nullptr),
  };
  return kRows;
}
