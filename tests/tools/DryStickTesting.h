#pragma once
// The crayon's and the chalk's state opened for the tests of their dabs:
// both heads at one pressure and one grain range, the piece of a kind.
#include "tests/tools/PaintToolTesting.h"
#include "tools/base/StrokeFalloffTable.h"

template <class Tool>
class CDryStickForTest : public Tool {
 public:
  // Bands every piece tall enough, however small, for the bands tests.
  using Tool::leastBandedPieceCells;
  CDryStickForTest() {
    BuildStrokeFalloffTable();
    this->SettingsChanged();
  }
  SStrokeInputState& Head(bool newer) { return newer ? this->NewHd : this->OldHd; }
  void Prepare(float pressure, int kind, int grainMin, int grainMax) {
    for (SStrokeInputState* head : {&this->OldHd, &this->NewHd}) {
      head->point.pressure = pressure;
      head->grainMin = grainMin;
      head->grainMax = grainMax;
    }
    this->segmentKind = kind;
  }
  float Profile(float across, float width) {
    float first = 0.0f, second = 0.0f;
    this->SampleNibProfile(&first, &second, across, width);
    return first;
  }
};

// A dab at the middle of a nib wide enough to read one point of it.
inline constexpr float kMiddle[2] = {0.5f, 0.5f};
inline constexpr float kWideNib = 200.0f;

inline CPaintCell PaintCellOf(uint32_t colour, int depth, int wet) {
  CPaintCell cell{};
  cell.colour = colour;
  cell.depth = static_cast<uint16_t>(depth);
  cell.SetWet(static_cast<uint32_t>(wet));
  return cell;
}
