// The size dialogs in the running program: File New makes a painting of
// the typed size and resolution, a resize scales the paint with it, and a
// crop/expand puts the old content where the anchor says.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/dialogs/NewFile.h"
#include "ui/dialogs/ResizePane.h"
#include "ui/kit/ToggleControl.h"
#include "ui/manager/UIManager.h"

namespace {

// Drives the size dialogs from inside the tick hook as a state machine: one tick runs a menu
// command, and later ticks poll until its pane is open, fill it in and close it with OK. The tick
// after that reads the result before issuing the next command. The snapshots build on each other,
// 1200 x 800 halved to 600 x 400 and then expanded to 1000 x 1000, so the steps must run in order.
// The test checks the snapshots once the program has quit.
constexpr uint32_t kFileNew = 0xB2DFA042u;
constexpr uint32_t kShowResize = 0xB2DFA09Eu;
constexpr uint32_t kShowCrop = 0xB2DFA09Fu;
constexpr PixelARGB kSquareColour = 0xFF2040C0u;
constexpr int kTickLimit = 2000;

// The project's size beside the layer's, so the test can tell whether both followed a dialog.
// Zeros remain where a step was never reached.
struct SSize {
  int width = 0;
  int height = 0;
  float resolution = 0.0f;
  int layerWidth = 0;
  int layerHeight = 0;
};

// The cells that hold the square's blue, as a rectangle; empty for none.
tCRect PaintedExtent(CLayer& layer) {
  CPaintCellMap& map = *layer.GetPaintCellMap();
  // Starts inside out, so the first matching cell sets all four edges; with no match the right
  // edge stays left of the left one.
  tCRect extent(layer.GetWidth(), layer.GetHeight(), -1, -1);
  for (int y = 0; y < layer.GetHeight(); ++y)
    for (int x = 0; x < layer.GetWidth(); ++x) {
      const CPaintCell* cell = CellAt(map, x, y);
      const PixelARGB colour = cell ? cell->colour : 0;
      const int blue = colour & 0xFF;
      const int red = (colour >> 16) & 0xFF;
      // Cells under half opacity, or without blue at least 60 above red, are skipped. The square's
      // own colour passes: blue 192 against red 32 + 60 = 92.
      if ((colour >> 24) < 128 || blue < red + 60) continue;
      extent.left = std::min(extent.left, x);
      extent.top = std::min(extent.top, y);
      // Right and bottom are exclusive: a last painted column of 399 gives 400.
      extent.right = std::max(extent.right, x + 1);
      extent.bottom = std::max(extent.bottom, y + 1);
    }
  return extent;
}

// One step a tick: a new painting, a square painted into it, a resize to
// half, then a crop/expand to 1000 x 1000 with the bottom-right anchor.
class SizingApp : public CDWKApp {
 public:
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    // If a pane never opens, the run still ends, with step short of 7.
    if (++ticks > kTickLimit) QuitWithoutSaving(*this);
    CTN3UIManager* manager = GetUIManager();
    switch (step) {
      case 0:
        manager->ExecuteCommand(kFileNew, CommandParameter(), nullptr);
        step = 1;
        break;
      case 1:
        // Until the pane is open the step stays unchanged, so the next tick looks again.
        if (auto* dialog = Find<CTN3NewFile>(CTN3NewFile::kPaneId)) {
          dialog->SetDimension(1200.0f, 1, 0, 1);
          dialog->SetDimension(800.0f, 0, 0, 1);
          dialog->SetResolution(300.0f, 0);
          dialog->Close(0, 1, CTN2ResizePane::kOkButton, 0);
          step = 2;
        }
        break;
      case 2:
        // Read a tick after the dialog closed, and before the square is painted.
        made = Size();
        for (int y = 200; y < 300; ++y)
          for (int x = 300; x < 400; ++x) PutCell(*Map(), x, y, {kSquareColour, 200, 0, 0});
        painted = PaintedExtent(*Layer());
        manager->ExecuteCommand(kShowResize, CommandParameter(), nullptr);
        step = 3;
        break;
      case 3:
        if (auto* pane = Find<CTN2ResizePane>(CTN2ResizePane::kPaneId)) {
          // One percentage is entered, and the test expects both sides to halve.
          pane->SetPercent(50.0f, 1, 0);
          pane->Close(0, 1, CTN2ResizePane::kOkButton, 0);
          step = 4;
        }
        break;
      case 4:
        halved = Size();
        halvedSquare = PaintedExtent(*Layer());
        manager->ExecuteCommand(kShowCrop, CommandParameter(), nullptr);
        step = 5;
        break;
      case 5:
        if (auto* pane = Find<CTN2ResizePane>(CTN2ResizePane::kPaneId)) {
          float off = 0.0f;
          // Proportions must be released before the sizes are typed: kept at 600 x 400, a height
          // of 1000 would call for a width of 1500.
          pane->OnMessage(CTN3ToggleControl::kMessageValueChosen,
                          pane->FindControl(CTN2ResizePane::kKeepProportionsToggle),
                          PayloadOf(&off), 1);
          pane->SetDimension(1000.0f, 1, 0, 1);
          pane->SetDimension(1000.0f, 0, 0, 1);
          // Items count from 0, so + 8 is the ninth, which the test expects to be bottom-right.
          pane->OnMenuChoice(CTN2ResizePane::kAnchorMenu, CTN2ResizePane::kFirstAnchorItem + 8);
          pane->Close(0, 1, CTN2ResizePane::kOkButton, 0);
          step = 6;
        }
        break;
      case 6:
        expanded = Size();
        movedSquare = PaintedExtent(*Layer());
        // Set only here, so 7 proves that every wait for a pane ended.
        step = 7;
        QuitWithoutSaving(*this);
        break;
      default:
        break;
    }
    return result;
  }

  int step = 0;
  int ticks = 0;
  SSize made;
  SSize halved;
  SSize expanded;
  tCRect painted;
  tCRect halvedSquare;
  tCRect movedSquare;

 private:
  template <class Pane>
  Pane* Find(int paneId) {
    auto* pane = dynamic_cast<Pane*>(GetUIManager()->FindPane(paneId, nullptr, 0, nullptr));
    // Resize and crop share one pane id, so a pane that is found but closed counts as absent.
    return pane && pane->IsOpen() ? pane : nullptr;
  }
  // Looked up on every call, so no layer pointer is kept from one step to the next.
  CLayer* Layer() {
    return dynamic_cast<CLayer*>(GetBackbone()->GetCanvas()->GetLayerManager()->GetLayer(0));
  }
  CPaintCellMap* Map() { return Layer()->GetPaintCellMap(); }
  SSize Size() {
    const CProjectInfo& project = GetBackbone()->GetProject();
    CLayer* layer = Layer();
    return {project.width, project.height, project.resolution, layer ? layer->GetWidth() : 0,
            layer ? layer->GetHeight() : 0};
  }
};

class SizeDialogsRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock> {};

TEST_F(SizeDialogsRunTest, NewPaintingResizeAndCropExpandReachThePainting) {
  SizingApp app;
  ASSERT_EQ(Run(app), 0);
  ASSERT_EQ(app.step, 7) << "every dialog opened";
  EXPECT_EQ(app.made.width, 1200);
  EXPECT_EQ(app.made.height, 800);
  EXPECT_EQ(app.made.resolution, 300.0f);
  EXPECT_EQ(app.made.layerWidth, 1200);
  EXPECT_EQ(app.made.layerHeight, 800);
  EXPECT_EQ(app.painted, tCRect(300, 200, 400, 300));

  EXPECT_EQ(app.halved.width, 600);
  EXPECT_EQ(app.halved.height, 400);
  EXPECT_EQ(app.halved.layerWidth, 600);
  // Half of 300 is 150; the cell of slack allows for edge cells blended by the scaling.
  EXPECT_NEAR(app.halvedSquare.left, 150, 1);
  EXPECT_NEAR(app.halvedSquare.top, 100, 1);
  EXPECT_NEAR(app.halvedSquare.right, 200, 1);
  EXPECT_NEAR(app.halvedSquare.bottom, 150, 1);

  EXPECT_EQ(app.expanded.width, 1000);
  EXPECT_EQ(app.expanded.height, 1000);
  EXPECT_EQ(app.expanded.layerWidth, 1000);
  // The bottom-right anchor: the old 600 x 400 lies at (400, 600).
  EXPECT_EQ(app.movedSquare.left, app.halvedSquare.left + 400);
  // Exact, because it compares with the measured halved square, whose own rounding cancels out:
  // 1000 - 400 = 600 rows down.
  EXPECT_EQ(app.movedSquare.top, app.halvedSquare.top + 600);
  EXPECT_EQ(app.movedSquare.right, app.halvedSquare.right + 400);
  EXPECT_EQ(app.movedSquare.bottom, app.halvedSquare.bottom + 600);
}

}  // namespace
