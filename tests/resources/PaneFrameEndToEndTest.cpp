// A pane made by the interface manager's factory from the built resources,
// opened over a window and closed by its close button, as a user sees it.
#include <gtest/gtest.h>

#include "framework/app/App.h"
#include "framework/app/WinWindow.h"
#include "framework/base/AppResources.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/Result.h"
#include "framework/text/FontLibrary.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kTestPane = 7000;
constexpr PixelARGB kButton = 0xFF3070C0u;
constexpr PixelARGB kBackground = CBackdrop::kDefaultBackground;
// Where the title bar's close button lies in the frame.
constexpr int kCloseX = 207;
constexpr int kCloseY = 11;

// Content made in code: a panel of 220 x 120 with one blue button below
// the title bar.
class ButtonPane : public CTN3Pane {
 public:
  ButtonPane() : CTN3Pane(kTestPane) {
    m_titleStringId = CTN3Pane::kFrameFailedString;
    // With this set, a finished close leaves the pane among the manager's closed ones, which the
    // test counts and then deletes.
    m_releaseAfterClose = 1;
  }
  // The button covers x 20 to 99 and y 40 to 69, so the probe at (60, 55) lands in its middle and
  // the one at (150, 100) clear of it.
  CWidget* CreateContent() override {
    auto* content = new CWidget();
    content->SetSize(220, 120, 0);
    content->SetVisible(1, 0);
    auto* button = new CRoRectWidget();
    button->SetPosition(20, 40, 0);
    button->SetSize(80, 30, 0);
    button->SetFillColour(kButton, 1, 0);
    button->SetVisible(1, 0);
    content->AddChild(button, 0);
    return content;
  }
  // The count is static, so it can be read after the close without touching the pane; the test
  // zeroes it first.
  void OnHidden() override { ++hidden; }
  static int hidden;
};
int ButtonPane::hidden = 0;

class PaneFrameEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    // Set before InitResources, so that the home folder is in place when the resources are loaded.
    scratch.SetVariable("TINTORA_HOME", TINTORA_BUILD_FOLDER);
    ASSERT_EQ(app.InitResources(), kResultSuccess);
    ASSERT_EQ(BuildCodecTables(), 0);
    ASSERT_EQ(InitFontLibrary(), 0);
    SetUIManager(&manager);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 400, 260, "Pane", 1), 0);
    backdrop->SetReady();
    manager.SetBackdrop(backdrop);
  }
  // Also runs when an ASSERT stopped SetUp half way, hence the check for a main window. The
  // manager shuts down while its backdrop still exists and lets go of it before the window is
  // destroyed.
  void TearDown() override {
    manager.ShutDown();
    manager.SetBackdrop(nullptr);
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(100);
    SetUIManager(nullptr);
    // The fonts go before the font library.
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool)
      app.GetResources().GetPool(pool)->Clear();
    DoneFontLibrary();
    FreeCodecTables();
  }
  // The fake clock moves only here. 260 ms make 52 ticks of 5 ms, each followed by the pending
  // work; a length that is no multiple of 5 rounds up, 12 to 15.
  void TicksFor(int milliseconds) {
    for (int t = 0; t < milliseconds; t += 5) {
      headless.GetClock().AdvanceMilliseconds(5);
      backdrop->DispatchTick();
      platform::headless::RunUntilIdle(100);
    }
  }
  // Reads what the window shows, not the backdrop's image. Rows lie end to end, so in a 400 wide
  // image the point (3, 2) is pixel 803. The alpha is forced to full to match the opaque
  // constants.
  PixelARGB Shown(tCPoint point) {
    platform::headless::HeadlessBackend::WindowImage image;
    EXPECT_TRUE(headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), image));
    return image.pixels[static_cast<size_t>(point.y) * image.width + point.x] | 0xFF000000u;
  }

  // Declared first, so the platform is built before the application and the manager and destroyed
  // after them.
  platform::headless::HeadlessPlatform headless{platform::headless::HeadlessPlatform::kFakeClock};
  ScratchFolder scratch;
  CApp app;
  CTN3UIManager manager;
  CBackdrop* backdrop = nullptr;
};

TEST_F(PaneFrameEndToEnd, APaneShowsInItsFrameAndItsCloseButtonTakesItAway) {
  // Has to stand before FindPane, which can make the pane only from a registered class.
  CTN3PaneClassRegistration registration(kTestPane, ConstructPane<ButtonPane>);
  ButtonPane::hidden = 0;
  CTN3Pane* pane = manager.FindPane(kTestPane, nullptr, 1, backdrop);
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->Open(1, 1, 0, 0, nullptr), 0);
  TicksFor(260);
  ASSERT_EQ(pane->IsShown(), 1);
  // A copy, so the probe points still hold once the pane has gone.
  const tCRect frame = pane->GetFrame()->GetFrame();
  const tCPoint button(frame.left + 60, frame.top + 55);
  const tCPoint grip(frame.left + 150, frame.top + 100);
  const tCPoint shadow(frame.right, frame.top + 60);
  const tCPoint close(frame.left + kCloseX, frame.top + kCloseY);
  EXPECT_EQ(Shown(button), kButton);
  EXPECT_GT(Shown(grip) & 0xFF, 0xC0u) << "the grip is light";
  EXPECT_LT(Shown(shadow) & 0xFF, kBackground & 0xFF) << "the shadow falls right";
  EXPECT_GT((Shown(close) >> 16) & 0xFF, 0xA0u) << "the close button is red";

  // Pressed and released over the close button: the pane goes and the
  // window shows what lay under it.
  CWidget* handled = nullptr;
  backdrop->DispatchLeftDown(&handled, close);
  handled = nullptr;
  backdrop->DispatchLeftUp(&handled, close);
  TicksFor(210);
  EXPECT_EQ(ButtonPane::hidden, 1);
  for (const tCPoint point : {button, grip, shadow, close}) EXPECT_EQ(Shown(point), kBackground);
  EXPECT_EQ(manager.GetClosedPaneCount(), 1) << "the pane released itself";
  manager.DeleteClosedPanes();
  // The 0 asks for an existing pane only, so null shows that none is left.
  EXPECT_EQ(manager.FindPane(kTestPane, nullptr, 0, nullptr), nullptr);
}

}  // namespace
