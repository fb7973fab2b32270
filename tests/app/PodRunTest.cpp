// The program run twice in one user folder: a pod removed in the first run
// stays out of its corner in the second.
#include <gtest/gtest.h>

#include "app/DWKApp.h"
#include "framework/app/TickDemand.h"
#include "framework/widgets/Widget.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/Pod.h"
#include "ui/pods/PodManager.h"

namespace {

constexpr uint32_t kToggleStickersPod = 0xB2DFA128u;

// On its second tick notes whether the stickers pod shows, toggles it when
// asked to, and quits.
class PodApp : public CDWKApp {
 public:
  int TickHook() override {
    TickDemand().RequestTick();
    if (++ticks != 2) return CDWKApp::TickHook();
    CTN3UIManager* manager = GetUIManager();
    CTN3PodManager* pods = manager ? manager->GetPodManager() : nullptr;
    if (CTN3Pod* pod = pods ? pods->FindPod(CTN3PodManager::kStickerPod) : nullptr) {
      stickersShown = pod->GetWidget()->IsVisible();
      if (toggle) {
        manager->ExecuteCommand(kToggleStickersPod, CommandParameter(), nullptr);
        stickersShownAfter = pod->GetWidget()->IsVisible();
      }
    }
    RequestQuit();
    return 0;
  }
  int toggle = 0;
  int ticks = 0;
  int stickersShown = -1;
  int stickersShownAfter = -1;
};

using PodRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(PodRunTest, ARemovedPodStaysRemovedAtTheNextStartAndComesBackByItsCommand) {
  PodApp first;
  first.toggle = 1;
  ASSERT_EQ(Run(first), 0);
  EXPECT_EQ(first.stickersShown, 1);
  EXPECT_EQ(first.stickersShownAfter, 0);
  PodApp second;
  second.toggle = 1;
  ASSERT_EQ(Run(second), 0);
  EXPECT_EQ(second.stickersShown, 0);
  EXPECT_EQ(second.stickersShownAfter, 1);
  PodApp third;
  ASSERT_EQ(Run(third), 0);
  EXPECT_EQ(third.stickersShown, 1);
}

}  // namespace
