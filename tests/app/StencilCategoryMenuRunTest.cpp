// The stencil library's menu in the program on the headless display: a
// right click on the stencils pod opens it with the commands that make
// stencils and rulers and a list per category; its entries act.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/library/ResourceCollection.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FolderRef.h"
#include "tests/app/PaneWindowPoints.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/app/StencilPictureFile.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/Pod.h"
#include "ui/pods/PodManager.h"

namespace {

namespace fs = std::filesystem;
using Step = platform::headless::HeadlessBackend::InputStep;
using Asked = platform::headless::ScriptedMenus::Asked;

// Runs the whole program tick by tick through two scripted menu choices and checks the outcome
// once the run is over. TickHook moves from phase to phase: each of the two choices is scripted
// before the right click that opens the menu, and the next phase waits until that input has
// settled. What was seen goes into public fields, which the test body reads after Run returns. A
// run that gets stuck ends at the tick limit with its phase short of kDone.
constexpr int kTickLimit = 600;
constexpr int kRightButton = 1;
constexpr uint32_t kCreateRuler = 0xB2DFA0F6u;
// The menu's commands, a line, the category command, the line before the
// categories and the one category with pictures.
constexpr int kCreateRulerPosition = 3;
// Both positions count from zero, as the test also uses them to index the items of the asked menu;
// an entry added above them shifts both.
constexpr int kCategoryPosition = 7;

enum class EPhase { kStart, kRuler, kPicture, kDone };

class CategoryMenuApp : public CDWKApp {
 public:
  explicit CategoryMenuApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    const bool settled = ScriptedInputSettled(m_headless.GetBackend());
    CTN3FrisketManager* stencils = GetUIManager()->GetFrisketManager();
    if (phase == EPhase::kStart && ticks == 2) {
      CTN3ResourceCollection* library = stencils ? stencils->GetCollection() : nullptr;
      if (!library) return Quit(result);
      // The picture has to be on disk before Rescan, or the library has no "Mine" category to
      // list. The folder's name is the label the test expects in the menu.
      written = WriteStencilPicture(fs::path(library->GetUserRoot()->GetPath().ToNarrow()) / "Mine" /
                             "Bar.png");
      library->Rescan();
      m_headless.GetMenus().ScriptChoice({kCreateRulerPosition});
      RightClickStencilsPod();
      phase = EPhase::kRuler;
    } else if (phase == EPhase::kRuler && settled && ++m_idle > 2) {
      // The count goes up only on settled ticks, so the phase acts on the third of them; without
      // this reset the next phase would not wait its own three.
      m_idle = 0;
      afterRuler = Shapes(stencils);
      if (stencils && stencils->GetCount() == 1) {
        // Placed by default, in the right part of the view, not in its corner.
        CCanvas* canvas = GetBackbone()->GetCanvas();
        rulerX = canvas->CanvasToWindow(stencils->GetAt(0)->GetCanvasCentre()).x;
        viewWidth = static_cast<float>(canvas->GetWidget()->GetWidth());
      }
      // A path through the menus: the entry at position 7, then the first entry of its submenu.
      m_headless.GetMenus().ScriptChoice({kCategoryPosition, 0});
      RightClickStencilsPod();
      phase = EPhase::kPicture;
    } else if (phase == EPhase::kPicture && settled && ++m_idle > 2) {
      afterPicture = Shapes(stencils);
      asked = m_headless.GetMenus().GetAsked();
      phase = EPhase::kDone;
      return Quit(result);
    }
    // The clock is fake, so each tick adds its own 20 ms; 600 ticks make 12 seconds of program
    // time.
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (ticks >= kTickLimit && !IsQuitting()) return Quit(result);
    return result;
  }

  EPhase phase = EPhase::kStart;
  int ticks = 0;
  int written = -1;
  std::vector<int> afterRuler, afterPicture;
  float rulerX = -1.0f, viewWidth = 0.0f;
  std::vector<Asked> asked;

 private:
  // Lists the shapes in the manager's order; a null manager gives an empty list, just as no
  // stencils do.
  static std::vector<int> Shapes(CTN3FrisketManager* stencils) {
    std::vector<int> shapes;
    for (int i = 0; stencils && i < stencils->GetCount(); ++i)
      shapes.push_back(stencils->GetAt(i)->shape);
    return shapes;
  }
  // Without the pod no input is scripted, so no menu is asked for and the test fails on the count
  // of asked menus.
  void RightClickStencilsPod() {
    CTN3PodManager* pods = GetUIManager()->GetPodManager();
    CTN3Pod* pod = pods ? pods->FindPod(CTN3PodManager::kStencilPod) : nullptr;
    if (!pod) return;
    const tCPoint at = ClientCentre(pod->GetWidget());
    m_headless.GetBackend().ScriptInput(
        GetMainWindow()->GetHandle(),
        {Step::Move(at.x, at.y), Step::Button(kRightButton, true, at.x, at.y),
         Step::Button(kRightButton, false, at.x, at.y)});
  }
  int Quit(int result) {
    QuitWithoutSaving(*this);
    return result;
  }

  platform::headless::HeadlessPlatform& m_headless;
  int m_idle = 0;
};

using StencilCategoryMenuRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(StencilCategoryMenuRunTest, TheStencilsPodsMenuMakesARulerAndPlacesAPictureOfACategory) {
  CategoryMenuApp app(headless);
  ASSERT_EQ(Run(app, {{230, u"Resources"}, {231, u"Stencils"}, {232, u"Rulers"}}), 0);
  ASSERT_EQ(app.phase, EPhase::kDone) << "stopped after tick " << app.ticks;
  EXPECT_EQ(app.written, 0);
  ASSERT_EQ(app.asked.size(), 2u);
  const Asked& menu = app.asked[0];
  // Must hold before the entries are read by index: position 7 needs at least eight of them.
  ASSERT_GT(menu.items.size(), static_cast<size_t>(kCategoryPosition));
  EXPECT_EQ(static_cast<uint32_t>(menu.items[kCreateRulerPosition].data), kCreateRuler);
  EXPECT_EQ(menu.items[kCategoryPosition].label, u"Mine");
  EXPECT_TRUE(menu.items[kCategoryPosition].submenu != 0);
  EXPECT_EQ(app.afterRuler, (std::vector<int>{CFrisketWidget::kShapeRuler}));
  // If there was not exactly one stencil, the fields keep -1 and 0, and -1 > 0 fails here too.
  EXPECT_GT(app.rulerX, app.viewWidth / 2.0f);
  EXPECT_EQ(app.afterPicture,
            (std::vector<int>{CFrisketWidget::kShapeRuler, CFrisketWidget::kShapeBitmap}));
}

}  // namespace
