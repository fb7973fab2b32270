// The paint tube's tables and the width of its nib.
#include "tools/TubeNew.h"

#include <algorithm>
#include <cmath>

#include "framework/imaging/ProcessorFeatures.h"
#include "tools/TubeDabLanes.h"
#include "tools/base/CellRounding.h"
#include "tools/base/ToolPropertyTable.h"
#include "tools/base/UnitClamp.h"

namespace {

constexpr int kSamples = SStrokeInputState::kPaintSamples;
constexpr float kPi = 3.14159265f;

}  // namespace

CTubeNew::CTubeNew() : CToolBase(tool_id::kTube) {
  // The lanes ask once per process how the library takes its sines; asked
  // here, the painter's first stroke does not wait on the look.
  if (ProcessorHasAvx2()) TubeLibraryStepsHold();
}

CTubeNew::~CTubeNew() = default;

float CTubeNew::GetNibSize(float pressure) {
  // The mouse gives more than full pressure, where the root has no value.
  const float p = ClampUnit(pressure);
  const float least = GetMinNibSize(), most = GetMaxNibSize();
  return least * GetNibMinimumScale() +
         (most - least) * ((1.0f - std::sqrt(1.0f - p * p)) * 30.0f + 20.0f) * size / 50.0f;
}

int CTubeNew::GetPaintAmount() const { return RoundCellValue(std::min(size, 1.0f) * 20000.0f); }

int CTubeNew::RebuildTables() {
  const float widest = std::min(110.0f, GetNibSize(1.0f));
  // Soft edges over this many samples on each side.
  const int ramp = RoundCellValue((widest / 120.0f) * (widest / 10.0f));
  for (int i = 0; i < kSamples; ++i) {
    const float x = static_cast<float>(i - 60);
    nibProfile[i].second = std::sqrt(3600.0f - x * x) / 60.0f;  // a half circle
    const int fromEdge = std::min(i, kSamples - 1 - i);
    nibProfile[i].first =
        fromEdge < ramp ? static_cast<float>(fromEdge) / static_cast<float>(ramp) : 1.0f;
    tubeTable[i] = 1.0f - (std::cos(2.0f * kPi * static_cast<float>(i) / 119.0f) / 2.0f + 0.5f);
  }
  return 0;
}

// A size write rebuilds the tables through the base.
ToolPropertyTable CTubeNew::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(nullptr),
      ActionRow(nullptr),
      SizeRow(nullptr),
  };
  return kRows;
}
