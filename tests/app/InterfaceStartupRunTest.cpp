/*
 * Runs the whole program on the headless platform, once as it is and once with the pods' manager
 * failing, and checks how the start ends. ObservedStartApp records status ids during the start
 * and, on its second tick, what the interface holds, then quits. The tests read its fields after
 * Run() returns; failPods must be set before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "framework/app/TickDemand.h"
#include "framework/base/Result.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/kit/CursorManager.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"

namespace {

using InterfaceStartupRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock>;

// Notes the interface's start-up status and what the interface holds once
// it runs, then quits; the pods' factory can be made to fail.
class ObservedStartApp : public CDWKApp {
 public:
  // The base class registers first, so the sink and the failing factory set here replace what it
  // put in place. The sink still passes each id on to ShowStartupStatus().
  void RegisterInterfaceManagers() override {
    CDWKApp::RegisterInterfaceManagers();
    GetUIManager()->SetStartupStatusSink([this](int id) {
      status.push_back(id);
      ShowStartupStatus(id);
    });
    if (failPods)
      GetUIManager()->SetManagerFactory(
          InterfaceManager::kPods,
          {[]() -> CTN3UIBaseObject* { return new CTN3UIBaseObject(); },
           [](CTN3UIBaseObject&) { return static_cast<int>(kResultCreateFailed); }});
  }
  int TickHook() override {
    // Each tick asks for the next one; the check below needs a second.
    TickDemand().RequestTick();
    if (++ticks == 2) {
      CTN3UIManager* ui = GetUIManager();
      for (int slot = 0; slot < static_cast<int>(InterfaceManager::kCount); ++slot)
        if (ui->GetManager(static_cast<InterfaceManager>(slot))) ++managers;
      hasSounds = ui->GetSoundTarget() != nullptr;
      hasToolTip = ui->GetToolTip() != nullptr;
      // Two null canvases would compare equal, hence the separate null test.
      cursorsOnCanvas = GetCursorManager() &&
                        GetCursorManager()->GetCanvas() == GetBackbone()->GetCanvas() &&
                        GetCursorManager()->GetCanvas() != nullptr;
      RequestQuit();
    }
    return 0;
  }
  int failPods = 0;
  int ticks = 0;
  std::vector<int> status;
  int managers = 0;
  bool hasSounds = false;
  bool hasToolTip = false;
  bool cursorsOnCanvas = false;
};

TEST_F(InterfaceStartupRunTest, TheProgramStartsWithEveryManagerAndTheStatusCleared) {
  ObservedStartApp app;
  ASSERT_EQ(Run(app), 0);
  EXPECT_EQ(app.managers, static_cast<int>(InterfaceManager::kCount));
  EXPECT_TRUE(app.hasSounds);
  EXPECT_TRUE(app.hasToolTip);
  EXPECT_TRUE(app.cursorsOnCanvas) << "the cursors draw over the backbone's canvas";
  // The id shown during the start is followed by -1, which clears it; the failed start below never
  // gets that far.
  EXPECT_EQ(app.status, (std::vector<int>{static_cast<int>(0xB2D05ECFu), -1}));
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
}

TEST_F(InterfaceStartupRunTest, APodManagerThatFailsEndsTheStartWithAFailureBox) {
  ObservedStartApp app;
  app.failPods = 1;
  EXPECT_NE(Run(app), 0);
  EXPECT_EQ(app.ticks, 0) << "the program never ran";
  EXPECT_EQ(app.status, std::vector<int>{static_cast<int>(0xB2D05ECFu)}) << "the status stays";
  EXPECT_FALSE(headless.GetMessageBoxes().GetAsked().empty());
}

}  // namespace
