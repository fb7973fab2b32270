// The painter's check of the glitter tool in the program itself: on the
// headless display with a new painting, the tool is picked through the
// backbone, its shape set to mixed and the metallic value to 0.8 by
// message, and one pen drag crosses the window; the layer's cells and the
// window's pixels are read after it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/ToolIds.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/GlitterGun.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr uint32_t kNotifyPaintColour = 0xF1000002u;
constexpr int kTickLimit = 600;
constexpr PixelARGB kPaint = 0xFF2050C0u;
// Cells of the painting, not window pixels; the drag converts each point through WindowPixelOf.
constexpr tCPoint kStart{200, 300}, kEnd{600, 300};

// Sets up the tool and scripts the drag on its first tick, waits for the stroke to end, then keeps
// the window image and a copy of the cells for the test to examine after Run.
class GlitterDragApp : public CDWKApp {
 public:
  explicit GlitterDragApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    ++ticks;
    if (ticks == 1) {
      width = canvas->GetWidth();
      height = canvas->GetHeight();
      // Taken before any pen input, as the blank state that the shown flakes are compared with.
      backend.GetWindowImage(GetMainWindow()->GetHandle(), before);
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, tool_id::kGlitter);
      origin = WindowPixelOf({0, 0});
      // The window offset between cell 0, 0 and cell 100, 100; it is 100 on both axes only when
      // one cell takes one pixel.
      hundredth = WindowPixelOf({100, 100}) - origin;
      float metallic = 0.8f;
      // The payload is the address of a local float, and the call's result is kept so the test can
      // tell that the message was accepted.
      metallicSet = GetBackbone()->OnMessage(CDWKBackbone::kMessageMetallicValue, this,
                                             reinterpret_cast<int64_t>(&metallic), 1);
      CToolBase::SPropertyValue shape{CGlitterGun::kGlitterShapeId, 4.0f};
      // Fetched after the pick, so the shape goes to the tool just chosen. Without a tool shapeSet
      // stays -1 and the test stops there.
      CToolBase* tool = GetBackbone()->GetCurrentTool();
      shapeSet = tool ? tool->OnMessage(CToolBase::kMessageProperty, this,
                                        reinterpret_cast<int64_t>(&shape), 1)
                      : -1;
      toolId = tool ? tool->GetToolId() : 0;
      SendToBackbone(kNotifyPaintColour, this, kPaint);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
      std::vector<tCPoint> points;
      // A point every 4 cells from 200 to 600, both ends included, gives 101 points along one row.
      for (int x = kStart.x; x <= kEnd.x; x += 4) points.push_back(WindowPixelOf({x, kStart.y}));
      // Equal pressures at both ends keep the pen's force at 0.8 along the drag.
      backend.ScriptInput(GetMainWindow()->GetHandle(), PenDragSteps(points, 0.8f, 0.8f));
    } else if (backend.GetScriptedStepsLeft() == 0 && !canvas->GetStrokeActive() && ++m_idle > 2 &&
               window.pixels.empty()) {
      // Read on the third tick that finds the script used up and no stroke active. The filled
      // image then keeps this branch from running again.
      backend.GetWindowImage(GetMainWindow()->GetHandle(), window);
      auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
          // A missing cell is stored as a default one, so that the index y * width + x stays right
          // for the cells after it.
          cells.push_back(cell ? *cell : CPaintCell{});
        }
      }
      QuitWithoutSaving(*this);
    }
    // The fake clock is moved on by 20 ms with every tick, so time passes for the program during
    // and after the drag.
    m_headless.GetClock().AdvanceMilliseconds(20);
    // Ends a run whose drag never finished, unless the reading above has already asked to quit on
    // this very tick.
    if (ticks >= kTickLimit && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  tCPoint WindowPixelOf(tCPoint cell) const {
    CCanvas* canvas = GetBackbone()->GetCanvas();
    const tCPointF at = canvas->CanvasToWindow(
        {static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f});
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::floor(at.x)),
            widget.y + static_cast<int>(std::floor(at.y))};
  }
  // The window pixel that shows the cell.
  tCPoint At(int x, int y) const { return {origin.x + x, origin.y + y}; }
  // Valid only after the drag has been read, with x and y inside the painting.
  const CPaintCell& Cell(int x, int y) const { return cells[static_cast<size_t>(y * width + x)]; }

  int ticks = 0;
  int picked = -1, metallicSet = -1, shapeSet = -1, toolId = 0;
  int width = 0, height = 0;
  tCPoint origin, hundredth;
  WindowImage before, window;
  std::vector<CPaintCell> cells;

 private:
  platform::headless::HeadlessPlatform& m_headless;
  int m_idle = 0;
};

// Sum of the three colour channels, from 0 to 765, with alpha left out.
uint32_t Brightness(uint32_t c) { return ((c >> 16) & 0xFFu) + ((c >> 8) & 0xFFu) + (c & 0xFFu); }

class ProgramGlitterCheck
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  static uint32_t Pixel(const WindowImage& image, tCPoint p) {
    return image.pixels[static_cast<size_t>(p.y * image.width + p.x)] & 0xFFFFFFu;
  }
};

TEST_F(ProgramGlitterCheck, ADragLeavesSeparateMetallicFlakesThatTheWindowShowsLit) {
  GlitterDragApp app(headless);
  headless.GetBackend().AttachPen(true);
  const int ran = Run(app);
  // Done before the assertions, since a failed ASSERT returns at once and would skip it.
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_LT(app.ticks, kTickLimit) << "the drag never ended";
  ASSERT_EQ(app.picked, 0);
  ASSERT_EQ(app.toolId, tool_id::kGlitter);
  ASSERT_EQ(app.metallicSet, 0);
  ASSERT_EQ(app.shapeSet, 0);
  // At adds cell offsets straight to the origin, so the pixel comparisons below hold only at this
  // scale.
  ASSERT_EQ(app.hundredth, tCPoint(100, 100)) << "the view shows the painting at its size";
  // Leaves room for the band of cells read below, which reaches 20 rows either side of the path.
  ASSERT_GT(app.width, kEnd.x + 40);
  ASSERT_GT(app.height, kStart.y + 40);
  ASSERT_FALSE(app.window.pixels.empty());

  // Along the path, flakes with depth, the metallic byte and a raised
  // shine, and blank paper between them.
  int flakeCells = 0, deep = 0, blank = 0, changedPixels = 0, brighter = 0;
  for (int y = kStart.y - 20; y <= kStart.y + 20; ++y) {
    // Leaves out the first and last 20 cells of the path, so the stroke's ends don't weigh on the
    // counts.
    for (int x = kStart.x + 20; x <= kEnd.x - 20; ++x) {
      const CPaintCell& c = app.Cell(x, y);
      const tCPoint pixel = app.At(x, y);
      if ((c.colour >> 24) == 0) {
        ++blank;
        continue;
      }
      // Partly covered cells count neither as flake nor as blank; only full alpha is held to the
      // values below.
      if ((c.colour >> 24) < 255) continue;
      ++flakeCells;
      // A facet tilts below the paper at some corners.
      if (c.depth > 0) ++deep;
      // The metallic value 0.8 in a byte is 0.8 * 255 = 204, with 2 either way for rounding.
      EXPECT_NEAR(c.metallic, 204, 2) << x << "," << y;
      EXPECT_GE(c.GetShine(), 200u) << x << "," << y;
      EXPECT_EQ(c.GetWet(), 0u);
      const uint32_t shown = Pixel(app.window, pixel);
      if (shown != Pixel(app.before, pixel)) ++changedPixels;
      // The paint's channels sum to 32 + 80 + 192 = 304, so a pixel counts as brighter from 335
      // upwards.
      if (Brightness(shown) > Brightness(kPaint & 0xFFFFFFu) + 30) ++brighter;
    }
  }
  EXPECT_GT(flakeCells, 200);
  // Three quarters is enough, as the tilted facets leave some flake cells without depth.
  EXPECT_GT(deep, flakeCells * 3 / 4) << flakeCells;
  // More blank cells than flake cells shows that the flakes lie apart instead of forming a solid
  // band.
  EXPECT_GT(blank, flakeCells);
  EXPECT_GT(changedPixels, flakeCells * 9 / 10);
  // Lit metal shows highlights above the flat paint colour.
  EXPECT_GT(brighter, 0) << flakeCells << " " << blank << " " << changedPixels;
}

}  // namespace
