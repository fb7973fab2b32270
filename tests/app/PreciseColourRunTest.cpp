// The floating precise colour pane in the running program on the headless
// display: opened by its command, red, green and blue typed into its
// sliders as a painter types them, the colour pod's swatch and the next
// fill take exactly that colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/PaneWindowPoints.h"
#include "tests/app/PenDragSteps.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/Button.h"
#include "ui/manager/UIManager.h"
#include "ui/pickers/FloatingPreciseColourPane.h"
#include "ui/pods/Pod.h"
#include "ui/pods/PodKinds.h"
#include "ui/pods/PodManager.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;
using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr uint32_t kShowFloatingPrecise = 0xB2DFA0B1u;
constexpr int kFillTool = 4921;
// The colour the digits typed in stage 1 stand for: 0 is 0x00 red, 128 is 0x80 green and 255 is
// 0xFF blue, under a top byte of 0xFF. Change it together with that string, because stage 2 waits
// for exactly this value.
constexpr uint32_t kTyped = 0xFF0080FFu;
// Ends a run whose awaited condition never comes true, so that the test fails on its own checks
// instead of hanging.
constexpr int kTickLimit = 600;

// Walks through the painter's steps one stage at a time. Stage 0 opens the pane and clicks the red
// value box, stage 1 types, stage 2 waits for the pane's colour and starts the fill, and stage 3
// reads the results. Input is only queued in a tick and takes effect in later ones, so each stage
// waits for a sign of the one before. The fields stay readable after the run for the test to
// check.
class PreciseColourApp : public CDWKApp {
 public:
  explicit PreciseColourApp(platform::headless::HeadlessPlatform& headless)
      : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    ++ticks;
    if (stage == 0) {
      GetUIManager()->ExecuteCommand(kShowFloatingPrecise, CommandParameter(), nullptr);
      pane = dynamic_cast<CTN3FloatingPreciseColourPane*>(
          GetUIManager()->FindPane(CTN3FloatingPreciseColourPane::kPaneId, nullptr, 0, nullptr));
      if (!pane || !pane->IsOpen()) return Finish(result);
      opened = 1;
      paneWindow = HandleOf(pane->GetFloatingWindow());
      // Presses right after a window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(500);
      auto* red =
          dynamic_cast<CTN3BlockSlider*>(pane->FindControl(CTN3PreciseColourPane::kRedSliderId));
      if (!red || !paneWindow) return Finish(result);
      const tCPoint box = ClientCentre(red->GetValueBox()->GetWidget());
      // A press and a release on the same point make a click. The steps are only queued here, so
      // the slider can't be typing yet; stage 1 looks once they are used up.
      backend.ScriptInput(paneWindow,
                          {Step::Move(box.x, box.y), Step::Button(0, true, box.x, box.y),
                           Step::Button(0, false, box.x, box.y)});
      stage = 1;
    } else if (stage == 1 && ScriptedInputSettled(backend)) {
      // The press loop of the value box ticks the program too: the click
      // counts once that loop has taken the release and ended.
      auto* red =
          dynamic_cast<CTN3BlockSlider*>(pane->FindControl(CTN3PreciseColourPane::kRedSliderId));
      typing = red && red->IsTyping();
      // Without typing the characters would have nowhere to go. Quitting here leaves typing false,
      // which the test reports, rather than waiting for the tick limit.
      if (!typing) return Finish(result);
      // Tab moves the typing on to green, then blue; Enter ends it.
      for (char16_t c : std::u16string(u"0\t128\t255\r")) backend.InjectChar(paneWindow, c);
      stage = 2;
    } else if (stage == 2 && pane->GetColour() == kTyped) {
      // Taken before the fill, while the pane shows the typed numbers.
      backend.GetWindowImage(paneWindow, paneShot);
      // The pane's own colour is already known to be right here; this asks the program for its
      // current colour, to see that the pane passed it on.
      paintAfterTyping = PaintColour();
      picked = SendToBackbone(CDWKBackbone::kMessagePickTool, this, kFillTool);
      centre = {canvas->GetWidth() / 2, canvas->GetHeight() / 2};
      // Half a cell is added to aim at the middle of the cell rather than its corner. The casts
      // below drop fractions, and from a corner that could land the press on a neighbour of the
      // cell stage 3 reads.
      const tCPointF at = canvas->CanvasToWindow({centre.x + 0.5f, centre.y + 0.5f});
      const tCPoint origin = canvas->GetWidget()->GetFrame().TopLeft();
      const tCPoint window(origin.x + static_cast<int>(at.x), origin.y + static_cast<int>(at.y));
      // The same point given twice makes a pen press that doesn't travel. It goes to the main
      // window, not to the pane's floating one.
      backend.ScriptInput(GetMainWindow()->GetHandle(), PenDragSteps({window, window}, 0.6f, 0.6f));
      stage = 3;
    } else if (stage == 3 && backend.GetScriptedStepsLeft() == 0 && !canvas->GetStrokeActive()) {
      auto* layer = static_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
      const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), centre.x, centre.y);
      // An absent cell reads as 0, which can't pass for the typed colour, so the test fails on a
      // fill that left nothing here. The swatch below keeps its 0 in the same way when the pod or
      // its child isn't found.
      cellColour = cell ? cell->colour : 0;
      CTN3PodManager* pods = GetUIManager()->GetPodManager();
      CTN3Pod* pod = pods ? pods->FindPod(CTN3PodManager::kColourPod) : nullptr;
      if (auto* swatch = pod ? dynamic_cast<CCoWidget*>(
                                   pod->GetWidget()->FindChildById(CTN3ColourPod::kSwatchId))
                             : nullptr)
        podSwatch = swatch->GetColour();
      return Finish(result);
    }
    if (ticks >= kTickLimit) return Finish(result);
    return result;
  }

  // The answer is written through the payload into the local. It starts at 0, so a query nobody
  // answers doesn't look like kTyped.
  uint32_t PaintColour() {
    uint32_t colour = 0;
    QueryBackbone(CTN3PreciseColourPane::kMessageCurrentColour, this, PayloadOf(&colour));
    return colour;
  }
  // Leaves without saving, since the fill has changed the painting, and hands the tick's result
  // back so that a stage can end the run in one statement.
  int Finish(int result) {
    QuitWithoutSaving(*this);
    return result;
  }

  CTN3FloatingPreciseColourPane* pane = nullptr;
  platform::WindowHandle paneWindow = 0;
  int ticks = 0;
  // Stays at the step where a run got stuck. 3 is the highest value and means that the pane took
  // the typed colour.
  int stage = 0;
  int opened = 0;
  bool typing = false;
  int picked = -1;
  tCPoint centre;
  uint32_t paintAfterTyping = 0;
  uint32_t cellColour = 0;
  uint32_t podSwatch = 0;
  WindowImage paneShot;

 private:
  platform::headless::HeadlessPlatform& m_headless;
};

using PreciseColourRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

// Kept for a person to look at when a folder is named.
void SaveShot(const WindowImage& image, const char* name) {
  const char* folder = std::getenv("TINTORA_SHOT_FOLDER");
  if (!folder || image.width <= 0) return;
  const std::string path = std::string(folder) + "/" + name + ".ppm";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
  for (uint32_t pixel : image.pixels) {
    // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, while the P6 format
    // wants the three bytes in that order: 0xFF0080FF is written as 00 80 FF, its top byte
    // dropped.
    const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                  static_cast<unsigned char>(pixel >> 8),
                                  static_cast<unsigned char>(pixel)};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
}

TEST_F(PreciseColourRunTest, TypedRedGreenAndBlueBecomeThePaintColourOfTheNextFill) {
  headless.GetBackend().AttachPen(true);
  PreciseColourApp app(headless);
  const int ran = Run(app);
  // Detached before the first check, because a failing ASSERT returns from the test at once and
  // would leave the pen attached.
  headless.GetBackend().AttachPen(false);
  ASSERT_EQ(ran, 0);
  ASSERT_EQ(app.opened, 1) << "the command opens the floating pane";
  ASSERT_TRUE(app.typing) << "a click on the red value box types into it";
  ASSERT_GE(app.stage, 3) << "the typed colour never reached the pane";
  SaveShot(app.paneShot, "floating-precise-pane");
  EXPECT_EQ(app.paintAfterTyping, kTyped);
  EXPECT_EQ(app.podSwatch, kTyped);
  ASSERT_EQ(app.picked, 0);
  // Only red, green and blue are compared; the cell's top byte is left out.
  EXPECT_EQ(app.cellColour & 0xFFFFFFu, kTyped & 0xFFFFFFu);
}

}  // namespace
