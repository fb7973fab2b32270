// The painter's check of the tube and the roller in the running program:
// the tools picked as the tool picker picks them, pen drags and a tap over
// the window, and the layer's cells and the window's pixels read after
// each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr int kTube = 4908;
constexpr int kRoller = 4915;
constexpr int kTickLimit = 600;
constexpr PixelARGB kTubeColour = 0xFF2040E0u;
constexpr PixelARGB kRollerColour = 0xFFE02020u;

// One pen pass: the tool, the paint colour, the cells the pen goes
// through (one for a tap) and its pressure from the first to the last.
struct SPass {
  int tool;
  PixelARGB colour;
  std::vector<tCPointF> cells;
  float from, to;
};

// Runs the passes one after another, each once the last has ended, and
// keeps the layer's cells after each and the window after the first.
class PassesApp : public CDWKApp {
 public:
  PassesApp(platform::headless::HeadlessPlatform& headless, std::vector<SPass> passes)
      : passes(std::move(passes)), m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    ++ticks;
    const bool idle = ScriptedInputSettled(backend) && !canvas->GetStrokeActive();
    if (ticks == 1) {
      width = canvas->GetWidth();
      height = canvas->GetHeight();
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
      Start(canvas, 0);
    } else if (idle && next <= static_cast<int>(passes.size())) {
      Keep(canvas);
      if (next == 1) {
        m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), window);
        origin = WindowPixelOf({0.0f, 0.0f});
        hundredth = WindowPixelOf({100.0f, 100.0f}) - origin;
        Render(canvas);
      }
      if (next == static_cast<int>(passes.size())) {
        ++next;
        QuitWithoutSaving(*this);
      } else {
        m_headless.GetClock().AdvanceMilliseconds(300);
        Start(canvas, next);
      }
    }
    if (ticks >= kTickLimit && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  int ticks = 0;
  int next = 0;
  int width = 0, height = 0;
  std::vector<int> picked;
  // The layer's cells after each pass, row by row.
  std::vector<std::vector<CPaintCell>> cellsAfter;
  // The window after the first pass, where its first cell shows and the
  // offset of the 100th cell on either axis from it.
  WindowImage window;
  tCPoint origin, hundredth;
  std::unique_ptr<CImage> lit, unlit;
  std::vector<SPass> passes;

 private:
  // The window pixel that shows the middle of the cell.
  tCPoint WindowPixelOf(tCPointF cell) const {
    const tCPointF at = GetBackbone()->GetCanvas()->CanvasToWindow({cell.x + 0.5f, cell.y + 0.5f});
    const tCPoint widget = GetBackbone()->GetCanvas()->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::floor(at.x)),
            widget.y + static_cast<int>(std::floor(at.y))};
  }

  void Start(CCanvas*, int index) {
    const SPass& pass = passes[static_cast<size_t>(index)];
    GetBackbone()->paintColour = pass.colour;
    picked.push_back(SendToBackbone(CDWKBackbone::kMessagePickTool, this, pass.tool));
    std::vector<tCPoint> points;
    for (const tCPointF cell : pass.cells) points.push_back(WindowPixelOf(cell));
    m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(),
                                        PenDragSteps(points, pass.from, pass.to));
    next = index + 1;
  }

  void Keep(CCanvas* canvas) {
    auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    std::vector<CPaintCell> cells;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
        cells.push_back(cell ? *cell : CPaintCell{});
      }
    cellsAfter.push_back(std::move(cells));
  }

  void Render(CCanvas* canvas) {
    CTN3Renderer* renderer = GetBackbone()->GetRenderer();
    const int lighting = renderer->lightingEnabled;
    lit = std::make_unique<CImage>(width, height, 0);
    renderer->RenderRegion(lit.get(), canvas, 1, 0, -1, nullptr, 0);
    renderer->lightingEnabled = 0;
    unlit = std::make_unique<CImage>(width, height, 0);
    renderer->RenderRegion(unlit.get(), canvas, 1, 0, -1, nullptr, 0);
    renderer->lightingEnabled = lighting;
  }

  platform::headless::HeadlessPlatform& m_headless;
};

class ProgramTubeRollerCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {};

std::vector<tCPointF> Line(tCPointF a, tCPointF b, float step) {
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  const int steps = std::max(1, static_cast<int>(length / step));
  std::vector<tCPointF> points;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }
  return points;
}

TEST_F(ProgramTubeRollerCheck, ATubeRibbonATapsBlobAndARollerAcrossTheRibbon) {
  headless.GetBackend().AttachPen(true);
  // The painting is the window's size; the passes are placed from the
  // middle, which any window shows.
  constexpr float kRow = 200.0f, kFrom = 100.0f, kTo = 400.0f, kMiddle = 250.0f;
  PassesApp app(headless,
                {{kTube, kTubeColour, Line({kFrom, kRow}, {kTo, kRow}, 4.0f), 0.6f, 0.9f},
                 {kTube, kTubeColour, {{kMiddle, kRow - 90.0f}}, 0.7f, 0.7f},
                 {kRoller, kRollerColour,
                  Line({kMiddle, kRow - 50.0f}, {kMiddle, kRow + 120.0f}, 4.0f), 1.0f, 1.0f}});
  const int ran = Run(app);
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_LT(app.ticks, kTickLimit) << "the passes never ended";
  ASSERT_EQ(app.picked, (std::vector<int>{0, 0, 0}));
  ASSERT_EQ(app.cellsAfter.size(), 3u);
  ASSERT_GE(app.width, 500);
  ASSERT_GE(app.height, 400);
  const int w = app.width;
  auto cell = [&](int pass, int x, int y) {
    return app.cellsAfter[static_cast<size_t>(pass)][static_cast<size_t>(y * w + x)];
  };
  const int row = static_cast<int>(kRow);

  // The ribbon: depth along its path, wrinkled, and nowhere far from it.
  std::vector<int> ridge;
  for (int x = 140; x < 360; ++x) {
    int top = 0;
    for (int y = row - 12; y <= row + 12; ++y) top = std::max<int>(top, cell(0, x, y).depth);
    ridge.push_back(top);
  }
  const auto [lowest, highest] = std::minmax_element(ridge.begin(), ridge.end());
  EXPECT_GT(*lowest, 0);
  EXPECT_GT(*highest - *lowest, 150) << "the ridge is flat";
  // Up and down along the path, not only rising with the pressure.
  int travel = 0;
  for (size_t i = 1; i < ridge.size(); ++i) travel += std::abs(ridge[i] - ridge[i - 1]);
  EXPECT_GT(travel, 3 * (*highest - *lowest)) << "the ridge does not wrinkle";
  EXPECT_EQ(cell(0, 250, row).colour, kTubeColour);
  EXPECT_EQ(cell(0, 250, row + 60).depth, 0);
  EXPECT_EQ(cell(0, 250, row - 60).depth, 0);

  // The window shows the ridge lit: the lit render, not the flat one.
  ASSERT_EQ(app.hundredth, tCPoint(100, 100)) << "the view shows the painting at its size";
  CImNav litNav(app.lit.get()), unlitNav(app.unlit.get());
  int shown = 0, shaded = 0;
  for (int x = 140; x < 360; x += 4) {
    const tCPoint at{app.origin.x + x, app.origin.y + row};
    const uint32_t pixel = app.window.pixels[at.y * app.window.width + at.x] & 0xFFFFFFu;
    shown += pixel == (litNav.GetRow(row)[x] & 0xFFFFFFu);
    shaded += (litNav.GetRow(row)[x] & 0xFFFFFFu) != (unlitNav.GetRow(row)[x] & 0xFFFFFFu);
  }
  EXPECT_EQ(shown, 55);
  EXPECT_GT(shaded, 20);

  // The tap: a round blob around where the pen touched.
  const int tapRow = row - 90;
  int reach[4] = {};
  const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
  for (int d = 0; d < 4; ++d) {
    while (reach[d] < 60 && cell(1, 250 + dx[d] * reach[d], tapRow + dy[d] * reach[d]).depth > 0)
      ++reach[d];
  }
  EXPECT_GT(cell(1, 250, tapRow).depth, 0);
  const int widest = *std::max_element(reach, reach + 4),
            narrowest = *std::min_element(reach, reach + 4);
  EXPECT_GT(narrowest, 3);
  EXPECT_LE(widest - narrowest, narrowest / 2 + 3) << "the blob is not round";

  // The roller at full pressure over the ribbon presses it down and rolls
  // its colour on along the drag.
  long long before = 0, after = 0;
  for (int x = 230; x < 270; ++x)
    for (int y = row - 12; y <= row + 12; ++y) {
      before += cell(1, x, y).depth;
      after += cell(2, x, y).depth;
    }
  EXPECT_LT(after, before / 2);
  auto blue = [&](int y) {
    long long sum = 0;
    for (int x = 230; x < 270; ++x) sum += cell(2, x, y).colour & 0xFFu;
    return sum;
  };
  EXPECT_GT(blue(row + 40), blue(row - 40) + 40 * 20) << "no tube colour rolled along";
}

}  // namespace
