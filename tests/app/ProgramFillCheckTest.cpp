// The painter's check of the fill tool in the program itself: its
// application object runs on the headless display and opens the main
// window on a new painting that holds a closed ring of paint; the fill tool
// is picked by the backbone's tool message and a click inside the ring
// fills it, in the cells and in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/StrokeWatch.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/base/ToolBase.h"
#include "ui/manager/UIBaseObject.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr int kFillTool = 4921;
constexpr PixelARGB kInk = 0xFF202020u;
constexpr PixelARGB kRed = 0xFFC02020u;
constexpr int kTickLimit = 400;
// The ring's half side and thickness about the painting's centre.
constexpr int kHalf = 60;
constexpr int kThickness = 4;

// Drives the check from inside the program's own ticks. The first tick prepares the painting and
// scripts the click, later ticks wait for it to end, and Finish copies what the test needs into
// the public fields, which are read once Run has returned.
class FillingApp : public CDWKApp {
 public:
  explicit FillingApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    // Asked for on every tick, because the wait for the click and the give-up limit both count
    // ticks.
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    if (++ticks == 1) {
      // Made before the click is scripted, so that the stroke's end is counted.
      watch = std::make_unique<StrokeWatch<CTN3UIBaseObject>>(m_headless.GetClock());
      // Set before LayRing and WindowPixelOf are used, since the ring and the click are both
      // placed from it.
      centre = {canvas->GetWidth() / 2, canvas->GetHeight() / 2};
      LayRing(canvas);
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, kFillTool);
      SendToBackbone(CToolBase::kNotifyColourChanged, this, kRed);
      backend.GetWindowImage(GetMainWindow()->GetHandle(), before);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
      // The same pixel serves as both ends of the pen's path, which makes the drag a click in one
      // place.
      const tCPoint at =
          WindowPixelOf({static_cast<float>(centre.x), static_cast<float>(centre.y)});
      backend.ScriptInput(GetMainWindow()->GetHandle(), PenDragSteps({at, at}, 0.6f, 0.6f));
    } else if (!finished && backend.GetScriptedStepsLeft() == 0 && !canvas->GetStrokeActive()) {
      // Reached only when the script has run out and no stroke is active, so the cells are not
      // read halfway through the fill.
      Finish(canvas);
    }
    // Gives up at the limit so that the run ends even if the click does not; the test then fails
    // on the tick count.
    if (ticks >= kTickLimit) Finish(canvas);
    return result;
  }

  // Where the ring lies, by the cell's distance from the centre.
  bool OnRing(int x, int y) const {
    // Holds for distances 57 to 60: with a half side of 60 and a thickness of 4, 56 is already
    // inside and 61 outside.
    return Distance(x, y) <= kHalf && Distance(x, y) > kHalf - kThickness;
  }
  // The larger of the two axis offsets, so equal distances form a square: a cell 60 across and 10
  // down from the centre is at 60.
  int Distance(int x, int y) const { return std::max(std::abs(x - centre.x), std::abs(y - centre.y)); }
  // Aims at the cell's middle by adding half a cell, then adds the canvas widget's corner to get
  // from the widget to the window.
  tCPoint WindowPixelOf(tCPointF cell) const {
    const tCPointF at = GetBackbone()->GetCanvas()->CanvasToWindow({cell.x + 0.5f, cell.y + 0.5f});
    const tCPoint widget = GetBackbone()->GetCanvas()->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::floor(at.x)),
            widget.y + static_cast<int>(std::floor(at.y))};
  }

  int ticks = 0;
  // The results start at -1, so a step that was not reached can't pass for the 0 or the tool id
  // the test expects.
  int picked = -1;
  int toolAfter = -1;
  int strokeEnds = -1;
  bool finished = false;
  tCPoint centre;
  // Window pixels in the ring and outside it.
  tCPoint inside, outside;
  int width = 0, height = 0;
  // Row by row, so cell x, y is at y * width + x; a cell the map doesn't hold is stored as 0.
  std::vector<PixelARGB> colours;
  WindowImage before, after;

 private:
  // Walks the 121 by 121 square about the centre but writes only its rim, as opaque ink without
  // depth. The cells within stay blank for the fill to reach.
  void LayRing(CCanvas* canvas) {
    auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    for (int y = centre.y - kHalf; y <= centre.y + kHalf; ++y)
      for (int x = centre.x - kHalf; x <= centre.x + kHalf; ++x)
        if (OnRing(x, y)) PutCell(*layer->GetPaintCellMap(), x, y, CPaintCell{kInk, 0, 0, 0});
  }

  // Runs once, as both the normal end and the tick limit can call it on the same tick. Everything
  // is read before the program is told to quit.
  void Finish(CCanvas* canvas) {
    if (finished) return;
    finished = true;
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), after);
    inside = WindowPixelOf({static_cast<float>(centre.x), static_cast<float>(centre.y)});
    // Lies 80 cells right of the centre, 20 beyond the ring's outer edge.
    outside = WindowPixelOf({static_cast<float>(centre.x + kHalf + 20), static_cast<float>(centre.y)});
    width = canvas->GetWidth();
    height = canvas->GetHeight();
    auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
        colours.push_back(cell ? cell->colour : 0);
      }
    CToolBase* tool = nullptr;
    // The reply is written through the address of the local pointer; if it stays null, toolAfter
    // becomes -1.
    QueryBackbone(0xFF0010E9u, this, PayloadOf(&tool));
    toolAfter = tool ? tool->GetToolId() : -1;
    // Copied out before the watch is dropped on the next line.
    strokeEnds = watch->strokeEnds;
    watch.reset();
    QuitWithoutSaving(*this);
  }

  platform::headless::HeadlessPlatform& m_headless;
  std::unique_ptr<StrokeWatch<CTN3UIBaseObject>> watch;
};

class ProgramFillCheck : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  // Drops the alpha byte so that only the shown colour is compared. The point must lie within the
  // image.
  static uint32_t Pixel(const WindowImage& image, tCPoint p) {
    return image.pixels[p.y * image.width + p.x] & 0xFFFFFFu;
  }
};

TEST_F(ProgramFillCheck, AClickWithTheFillToolPickedByItsMessageFillsTheRingAndNothingOutside) {
  headless.GetBackend().AttachPen(true);
  FillingApp app(headless);
  const int ran = Run(app);
  // Unplugged before the first ASSERT, which would leave the test early with the pen still
  // attached.
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_LT(app.ticks, kTickLimit) << "the click never ended";
  ASSERT_EQ(app.picked, 0);
  EXPECT_EQ(app.toolAfter, kFillTool);
  EXPECT_EQ(app.strokeEnds, 1);

  int filled = 0;
  for (int y = 0; y < app.height; ++y)
    for (int x = 0; x < app.width; ++x) {
      const PixelARGB got = app.colours[static_cast<size_t>(y * app.width + x)];
      if (app.OnRing(x, y)) {
        ASSERT_EQ(got, kInk) << x << "," << y;
      } else if (app.Distance(x, y) <= kHalf - kThickness) {
        // Compares colour without alpha, unlike the ring's cells, which must keep their ink
        // exactly.
        ASSERT_EQ(got & 0xFFFFFFu, kRed & 0xFFFFFFu) << x << "," << y;
        ++filled;
      } else {
        ASSERT_EQ(got >> 24, 0u) << "outside untouched: " << x << "," << y;
      }
    }
  // The inside reaches 56 cells each way, so 113 * 113 = 12769 cells must have been filled.
  EXPECT_EQ(filled, (2 * (kHalf - kThickness) + 1) * (2 * (kHalf - kThickness) + 1));

  // The window shows the fill inside the ring; outside it the paper stays.
  const tCPoint inside = app.inside, outside = app.outside;
  EXPECT_NE(Pixel(app.after, inside), Pixel(app.before, inside));
  const uint32_t shown = Pixel(app.after, inside);
  // Asks only for more red than green, not for the exact paint colour, in what the window shows.
  EXPECT_GT((shown >> 16) & 0xFF, (shown >> 8) & 0xFF) << "reddish: " << std::hex << shown;
  EXPECT_EQ(Pixel(app.after, outside), Pixel(app.before, outside));
}

}  // namespace
