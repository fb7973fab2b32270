// Paint under a stencil in the program on the headless display: a solid
// bitmap stencil is placed by its command; a click of the fill tool beside
// it leaves the cells it fully covers empty while the rest of the painting
// takes the colour, and clearing an all-selected painted layer leaves the
// covered cells painted.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/base/ToolBase.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

// Two tests share one app that places a solid stencil on the first tick and acts on the third,
// either with a click of the fill tool or, when clearing is set, with a select-all and a clear.
// Finish then copies each cell's colour and the low byte of its mask, row by row, and quits. The
// tests sort the cells by that byte: 255 is fully covered, 0 is free, and values between are left
// unchecked as the stencil's edge.
constexpr uint32_t kLoadStencilFromStream = 0xB2DFA18Cu;
constexpr uint32_t kSelectAll = 0xB2DFA10Au;
constexpr uint32_t kClear = 0xB2DFA09Bu;
constexpr int kFillTool = 4921;
constexpr PixelARGB kRed = 0xFFC02020u;
constexpr int kTickLimit = 400;
// Leaves one whole tick between placing the stencil and the first look at the mask.
constexpr int kClickTick = 3;

class StencilFillApp : public CDWKApp {
 public:
  explicit StencilFillApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    ++ticks;
    if (ticks == 1) {
      placed = PlaceSolidStencil();
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, kFillTool);
      SendToBackbone(CToolBase::kNotifyColourChanged, this, kRed);
    } else if (ticks == kClickTick && clearing) {
      protecting = canvas->GetStencilMaskActive();
      // There is no click in this mode, so the field is just given the value of a free cell.
      clickedLow = 0;
      // Writes straight into the cell map, past tools and stencil, so the cells under the stencil
      // hold paint that the clear could remove.
      PaintEveryCell(canvas);
      commands.push_back(GetUIManager()->ExecuteCommand(kSelectAll, {}, nullptr));
      commands.push_back(GetUIManager()->ExecuteCommand(kClear, {}, nullptr));
      // Reads the layer in the same tick, so the clear has to be complete when ExecuteCommand
      // returns.
      Finish(canvas);
    } else if (ticks == kClickTick) {
      protecting = canvas->GetStencilMaskActive();
      // Noted before the click, so that the test can tell a click that landed on the stencil from
      // a fill that went wrong.
      clickedLow = MaskLowAt(canvas, kClick.x, kClick.y);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
      const tCPoint at = WindowPixelOf(kClick);
      // The same point twice makes a drag of no length, which is a click.
      backend.ScriptInput(GetMainWindow()->GetHandle(), PenDragSteps({at, at}, 0.6f, 0.6f));
    } else if (ticks > kClickTick && !finished && backend.GetScriptedStepsLeft() == 0 &&
               !canvas->GetStrokeActive()) {
      // Used-up steps alone are not enough: a stroke may still be active after them, and the layer
      // would be read before it is done.
      Finish(canvas);
    }
    // Does nothing if the run has already finished; otherwise it ends a stuck run, which the fill
    // test detects by the tick count.
    if (ticks >= kTickLimit) Finish(canvas);
    return result;
  }

  static constexpr tCPoint kClick{4, 4};
  bool clearing = false;
  std::vector<int> commands;
  int ticks = 0;
  int placed = -1;
  int picked = -1;
  int protecting = 0;
  int clickedLow = -1;
  bool finished = false;
  int width = 0, height = 0;
  std::vector<PixelARGB> colours;
  std::vector<int> lows;

 private:
  // The stream must be rewound after saving, or the command would start reading at the end of the
  // PNG. It is a local passed by address, so it lives only until this call returns.
  int PlaceSolidStencil() {
    CImage8 square(96, 96);
    CImNav8(&square).Fill(255);
    tCMemFile png;
    SaveImageToStream(&png, &square, tCString(u"PNG"), ImageSaveOptions());
    png.SeekToStart();
    return GetUIManager()->ExecuteCommand(kLoadStencilFromStream,
                                          CommandParameter::Record<tCStream>(&png), nullptr);
  }

  static void PaintEveryCell(CCanvas* canvas) {
    auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    for (int y = 0; y < canvas->GetHeight(); ++y)
      for (int x = 0; x < canvas->GetWidth(); ++x)
        PutCell(*layer->GetPaintCellMap(), x, y, CPaintCell{kRed, 0, 0, 0});
  }

  // Only the low byte counts: 0xFF00 gives 0 and 0xFFFF gives 255. Without a valid mask, or
  // outside it, the answer is -1, which the tests treat as neither covered nor free.
  static int MaskLowAt(CCanvas* canvas, int x, int y) {
    CImNav16 mask(canvas->GetSelectionMask());
    if (!mask.IsValid() || x >= mask.GetWidth() || y >= mask.GetHeight()) return -1;
    return mask.GetRow(y)[x] & 0xFF;
  }

  // Aims at the middle of the cell, so cell 4 is taken at 4.5 and rounding cannot slip into a
  // neighbour. The view's point is relative to the canvas widget, hence the widget's corner is
  // added.
  tCPoint WindowPixelOf(tCPoint cell) const {
    CCanvas* canvas = GetBackbone()->GetCanvas();
    const tCPointF at = canvas->CanvasToWindow({cell.x + 0.5f, cell.y + 0.5f});
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::floor(at.x)),
            widget.y + static_cast<int>(std::floor(at.y))};
  }

  void Finish(CCanvas* canvas) {
    // A second pass would append every cell again and break the match between index and cell.
    if (finished) return;
    finished = true;
    width = canvas->GetWidth();
    height = canvas->GetHeight();
    auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
        // A cell missing from the map is noted as 0, whose alpha of 0 reads as empty in the tests.
        colours.push_back(cell ? cell->colour : 0);
        lows.push_back(MaskLowAt(canvas, x, y));
      }
    QuitWithoutSaving(*this);
  }

  platform::headless::HeadlessPlatform& m_headless;
};

using StencilFillRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(StencilFillRunTest, AFillBesideASolidStencilLeavesTheCellsItCoversEmpty) {
  WriteProgramStrings();
  headless.GetBackend().AttachPen(true);
  StencilFillApp app(headless);
  const int ran = Run(app);
  // Detached before the first assertion, since a failing ASSERT leaves the test at once and the
  // pen would stay attached.
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_LT(app.ticks, kTickLimit) << "the click never ended";
  ASSERT_EQ(app.placed, 0);
  ASSERT_EQ(app.picked, 0);
  ASSERT_EQ(app.protecting, 1);
  ASSERT_EQ(app.clickedLow, 0) << "the click lands beside the stencil";

  int covered = 0, filled = 0;
  for (int y = 0; y < app.height; ++y)
    for (int x = 0; x < app.width; ++x) {
      // The same row order as in Finish: with a width of 200, cell (3, 2) is entry 403.
      const size_t at = static_cast<size_t>(y * app.width + x);
      const PixelARGB got = app.colours[at];
      if (app.lows[at] == 255) {
        // Only alpha is compared here, and only the colour channels for the filled cells below.
        ASSERT_EQ(got >> 24, 0u) << "held back under the stencil: " << x << "," << y;
        ++covered;
      } else if (app.lows[at] == 0) {
        ASSERT_EQ(got & 0xFFFFFFu, kRed & 0xFFFFFFu) << x << "," << y;
        ++filled;
      }
    }
  // The stencil is 96 x 96, or 9216 cells at full size; 8100 leaves room for partly covered edges
  // and still proves that the loop checked something.
  EXPECT_GE(covered, 90 * 90);
  EXPECT_GT(filled, covered);
}

TEST_F(StencilFillRunTest, ClearingAnAllSelectedLayerKeepsThePaintUnderASolidStencil) {
  WriteProgramStrings();
  StencilFillApp app(headless);
  // Must be set before Run, as the third tick chooses its branch by it.
  app.clearing = true;
  ASSERT_EQ(Run(app), 0);
  ASSERT_EQ(app.placed, 0);
  ASSERT_EQ(app.protecting, 1);
  EXPECT_EQ(app.commands, (std::vector<int>{0, 0}));

  int covered = 0, cleared = 0;
  for (int y = 0; y < app.height; ++y)
    for (int x = 0; x < app.width; ++x) {
      const size_t at = static_cast<size_t>(y * app.width + x);
      const PixelARGB got = app.colours[at];
      if (app.lows[at] == 255) {
        // The whole value is compared, alpha included, because these cells must be exactly as they
        // were painted.
        ASSERT_EQ(got, kRed) << "kept under the stencil: " << x << "," << y;
        ++covered;
      } else if (app.lows[at] == 0) {
        ASSERT_EQ(got >> 24, 0u) << "cleared: " << x << "," << y;
        ++cleared;
      }
    }
  EXPECT_GE(covered, 90 * 90);
  EXPECT_GT(cleared, covered);
}

}  // namespace
