// The tube's eight-cell wrinkles against the cell-by-cell form: every run of
// real strokes is laid both ways and compared byte for byte, and again with
// its cells moved to odd places, widths and pressures, a stroke long enough
// that the noise places leave the lanes' range, and pressures either side
// of half within one piece.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "framework/imaging/ProcessorFeatures.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/tools/PaintToolTesting.h"
#include "tools/TubeNew.h"
#include "tools/base/DabRun.h"
#include "tools/base/ToolProperty.h"

namespace {

class CBothFormsTube : public CTubeNew {
 public:
  CBothFormsTube() {
    BuildStrokeFalloffTable();
    SettingsChanged();
  }

  void ComputeDabRun(const SDabRun& run) override {
    Compare(run);
    SDabRun odd = run;
    CPaintCell cells[SDabRun::kCapacity];
    for (int i = 0; i < run.count; ++i) {
      cells[i] = CPaintCell{Pick(kColours), static_cast<uint16_t>(Pick(kDepths)),
                            static_cast<uint8_t>(random() & 255), static_cast<uint8_t>(random())};
      odd.cells[i] = &cells[i];
      odd.widths[i] = Pick(kWidths);
      odd.coverage[i] = static_cast<int>(random() % 257);
      odd.grain[i] = static_cast<int>(random() % 600) - 300;
      for (float& place : odd.alongAcross[i]) place = Pick(kPlaces);
    }
    const SStrokeInputState oldHead = OldHd, newHead = NewHd;
    const float length = strokeLength;
    OldHd.point.pressure = Pick(kPressures);
    NewHd.point.pressure = Pick(kPressures);
    strokeLength = Pick(kLengths);
    Compare(odd);
    OldHd = oldHead;
    NewHd = newHead;
    strokeLength = length;
    LayDabRun(run, EDabRunForm::kAvx2);
  }

  int cellsCompared = 0;
  int cellsDiffering = 0;

 private:
  static constexpr uint32_t kColours[] = {0x00000000u, 0xFF102030u, 0x80406080u, 0x01FFFFFFu};
  static constexpr uint32_t kDepths[] = {0, 1, 500, 65535};
  static constexpr float kWidths[] = {0.0f, 1.0f, 7.5f, 40.0f, 75.0f, 110.0f};
  static constexpr float kPlaces[] = {0.0f, 1.0f, 0.5f, 0.001f, 0.999f, 0.3333f, -0.2f, 1.3f};
  static constexpr float kPressures[] = {0.0f, 0.5f, 0.50001f, 0.8f, 1.0f, 1.224f};
  // The last ones put the ripple's place past what 32 bits round.
  static constexpr float kLengths[] = {0.0f, 37.25f, 2500.0f, 1.0e6f, 8.0e6f, 3.0e9f};

  template <class T, size_t N>
  T Pick(const T (&values)[N]) {
    return values[random() % N];
  }

  void Compare(const SDabRun& run) {
    std::vector<CPaintCell> before, reference;
    for (int i = 0; i < run.count; ++i) before.push_back(*run.cells[i]);
    LayDabRun(run, EDabRunForm::kCellByCell);
    for (int i = 0; i < run.count; ++i) reference.push_back(*run.cells[i]);
    for (int i = 0; i < run.count; ++i) *run.cells[i] = before[static_cast<size_t>(i)];
    LayDabRun(run, EDabRunForm::kAvx2);
    for (int i = 0; i < run.count; ++i) {
      ++cellsCompared;
      if (std::memcmp(run.cells[i], &reference[static_cast<size_t>(i)], sizeof(CPaintCell)) != 0) {
        ++cellsDiffering;
      }
      *run.cells[i] = before[static_cast<size_t>(i)];
    }
  }

  std::mt19937 random{11};
};

TEST(TubeDabFormsTest, TheEightCellWrinklesLayTheCellsOfTheCellByCellForm) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 here";
  const struct {
    float size;
    tCPointF from, to;
    float pressure;
  } cases[] = {
      {0.3f, {20, 20}, {180, 170}, 0.9f},
      {1.0f, {10, 150}, {190, 40}, 0.4f},   // below half: no squeeze
      {3.0f, {30, 100}, {170, 110}, 1.0f},  // the widest nib
      {0.05f, {40, 40}, {160, 60}, 0.6f},   // the narrowest
  };
  platform::headless::HeadlessPlatform headless;
  CCellCanvas canvas(200, 200);
  for (const auto& c : cases) {
    SPaintBed on(200, 200);
    on.Checkerboard(200);
    for (int y = 30; y < 160; y += 2) {
      for (int x = 20; x < 180; ++x) on.SetCell(x, y, CPaintCell{0xC0406080u, 500, 1, 30});
    }
    CBothFormsTube tool;
    tool.SetProperty(CToolProperty::kSizeId, c.size);
    SPenPose pose;
    pose.pressure = c.pressure;
    DragStroke(headless, tool, canvas, on.target, c.from, c.to, pose);
    EXPECT_GT(tool.cellsCompared, 500) << c.size;
    EXPECT_EQ(tool.cellsDiffering, 0) << c.size;
  }
}

}  // namespace
