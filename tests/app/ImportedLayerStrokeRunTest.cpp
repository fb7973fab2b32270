// A stroke on a picture just added as a layer, in the program on the
// headless display: while the transform overlay places the picture, a tap
// of the oil brush outside its frame places it where it is shown; the drag
// across the picture then paints on it, and one undo takes the stroke back
// to the placed picture.
#include <gtest/gtest.h>

#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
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
#include "tests/app/PictureImport.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kOilBrush = 4900;
constexpr int kTickLimit = 400;
constexpr int kSettle = 3;

std::vector<PixelARGB> Colours(CLayer& layer, int width, int height) {
  std::vector<PixelARGB> colours;
  CPaintCellMap& map = *layer.GetPaintCellMap();
  const tCRect bounds = map.GetBounds();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const CPaintCell* cell = x < bounds.right && y < bounds.bottom ? CellAt(map, x, y) : nullptr;
      colours.push_back(cell && !cell->IsEmpty() ? cell->colour : 0u);
    }
  return colours;
}

// Tick 1 picks the oil brush and adds a grey picture as large as half the
// painting; the drag across the painting's middle row follows, then the
// layer is noted, undone and noted again.
class PaintOnPictureApp : public CDWKApp {
 public:
  explicit PaintOnPictureApp(platform::headless::HeadlessPlatform& headless)
      : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    if (ticks == 1) {
      width = canvas->GetWidth();
      height = canvas->GetHeight();
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, kOilBrush);
      imported = AddPicture();
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
    } else if (ticks == 1 + kSettle) {
      Drag(*canvas);
      dragTick = ticks;
    } else if (dragTick > 0 && painted.empty() && !canvas->GetStrokeActive() &&
               m_headless.GetBackend().GetScriptedStepsLeft() == 0 && ticks > dragTick + kSettle) {
      layerSize = Current().GetSize();
      painted = Colours(Current(), width, height);
      undone = SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
      undoTick = ticks;
    } else if ((undoTick > 0 && ticks >= undoTick + kSettle) || ticks >= kTickLimit) {
      if (IsQuitting()) return result;
      if (undoTick > 0) afterUndo = Colours(Current(), width, height);
      QuitWithoutSaving(*this);
    }
    if (dragTick > 0) m_headless.GetClock().AdvanceMilliseconds(20);
    return result;
  }

  int ticks = 0;
  int picked = -1, imported = -1, undone = -1;
  int width = 0, height = 0;
  tCPoint layerSize;
  std::vector<PixelARGB> painted, afterUndo;

 private:
  CLayer& Current() {
    return *static_cast<CLayer*>(GetBackbone()->GetCanvas()->GetLayerManager()->GetCurrentLayer());
  }

  int AddPicture() {
    CImage picture(width / 2, height / 2, 0);
    CImNav(&picture).Fill(0xFF808080u);
    return AddPictureLayer(*GetUIManager(), picture);
  }

  void Drag(CCanvas& canvas) {
    const tCPoint widget = canvas.GetWidget()->GetFrame().TopLeft();
    const auto windowPoint = [&](int x, int y) {
      const tCPointF at = canvas.CanvasToWindow({static_cast<float>(x), static_cast<float>(y)});
      return tCPoint(widget.x + static_cast<int>(at.x), widget.y + static_cast<int>(at.y));
    };
    // The tap far outside the frame places the picture and paints nothing.
    std::vector<Step> steps = PenDragSteps({windowPoint(width / 16, height / 16)}, 0.5f, 0.5f);
    std::vector<tCPoint> points;
    for (int x = width / 8; x <= width * 7 / 8; x += 4) points.push_back(windowPoint(x, height / 2));
    const std::vector<Step> stroke = PenDragSteps(points, 0.3f, 0.9f);
    steps.insert(steps.end(), stroke.begin(), stroke.end());
    m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(), steps);
  }

  platform::headless::HeadlessPlatform& m_headless;
  int dragTick = 0, undoTick = 0;
};

using ImportedLayerStrokeRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(ImportedLayerStrokeRunTest, TheStrokePaintsOnThePlacedPictureAndOneUndoTakesItBack) {
  PaintOnPictureApp app(headless);
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit);
  ASSERT_EQ(app.picked, 0);
  ASSERT_EQ(app.imported, 0);
  EXPECT_EQ(app.layerSize, tCPoint(app.width, app.height)) << "the picture was placed";
  ASSERT_EQ(app.painted.size(), static_cast<size_t>(app.width * app.height));
  ASSERT_EQ(app.afterUndo.size(), app.painted.size());
  // The grey picture lies centred, a quarter of the painting's cells.
  int grey = 0, stroked = 0, beside = 0;
  for (size_t at = 0; at < app.afterUndo.size(); ++at) {
    const int x = static_cast<int>(at) % app.width, y = static_cast<int>(at) / app.width;
    const bool inside = x >= app.width / 4 && x < app.width * 3 / 4 && y >= app.height / 4 &&
                        y < app.height * 3 / 4;
    grey += app.afterUndo[at] == 0xFF808080u;
    stroked += app.painted[at] != app.afterUndo[at];
    beside += !inside && app.afterUndo[at] != 0u;
  }
  EXPECT_GE(grey, (app.width / 2 - 2) * (app.height / 2 - 2));
  EXPECT_EQ(beside, 0);
  EXPECT_GT(stroked, app.width / 2) << "the stroke painted";
  EXPECT_EQ(app.undone, 0);
}

}  // namespace
