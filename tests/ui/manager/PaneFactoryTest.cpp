// The interface manager's pane factory over the registered pane classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "framework/base/Result.h"
#include "framework/app/WindowProcedureDepth.h"
#include "framework/widgets/ModalLoopDepth.h"
#include "tests/ui/manager/PaneFrameTesting.h"
#include "ui/manager/PaneFactory.h"

namespace {

// Checks the table of pane ids, the registering of a constructor for an id, and the way the
// manager builds, finds and deletes panes through them. A pane can be created only while its id
// has a constructor, and asking again for an open pane gives the same object. Closing a pane that
// is to be released only puts it on a list; DeleteClosedPanes frees it later, once no modal loop
// and no window procedure is running.
constexpr int kYesNoDialog = 124800;

class YesNoPane : public CountingPane {
 public:
  YesNoPane() : CountingPane(kYesNoDialog) {}
};

// Fails its build after the frame's first step; counts its deletions.
class FailingPane : public CTN3Pane {
 public:
  FailingPane() : CTN3Pane(kTestContent) {}
  ~FailingPane() override { ++deleted; }
  // A nonzero answer here stops the build, after which CreatePane has to delete the pane it has
  // just constructed and return null.
  int BeforeBuild(int64_t, int64_t) override { return 1; }
  static int deleted;
};
int FailingPane::deleted = 0;

TEST(PaneFactoryTable, EveryPaneIdOfTheProgramIsInTheTableOnce) {
  const auto ids = FactoryPaneIds();
  // A set drops repeated values, so equal sizes prove that no id occurs twice.
  EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), ids.size());
  EXPECT_EQ(ids.size(), 51u);
  for (int32_t id : {1000, 124800, 129850, 140300}) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(FindPaneConstructor(id), nullptr) << "no class is registered yet";
  }
  // The default control-pane layout is no pane.
  EXPECT_EQ(std::find(ids.begin(), ids.end(), 123000), ids.end());
}

TEST(PaneFactoryTable, ARegistrationNeedsAClassAndAnId) {
  EXPECT_EQ(RegisterPaneClass(kYesNoDialog, nullptr), kResultBadParameter);
  EXPECT_EQ(RegisterPaneClass(-1, ConstructPane<YesNoPane>), kResultBadParameter);
  {
    // The registration lasts as long as this object: inside the block 777 has its constructor, and
    // after the closing brace the lookup gives null again.
    CTN3PaneClassRegistration test(777, ConstructPane<YesNoPane>);
    EXPECT_EQ(test.GetResult(), 0);
    EXPECT_EQ(FindPaneConstructor(777), ConstructPane<YesNoPane>);
  }
  EXPECT_EQ(FindPaneConstructor(777), nullptr);
}

TEST_F(PaneFrameTest, TheFactoryBuildsARegisteredPaneOnceAndGivesItAgain) {
  CTN3PaneClassRegistration registration(kTestContent, ConstructPane<CountingPane>);
  // With 0 as the third argument FindPane only looks, so it gives null although the class is
  // registered; the 1 in the next call lets it build.
  EXPECT_EQ(manager.FindPane(kTestContent, nullptr, 0, nullptr), nullptr);
  CTN3Pane* pane = manager.FindPane(kTestContent, nullptr, 1, &backdrop);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetFrame()->GetParent(), &backdrop);
  EXPECT_EQ(pane->IsShown(), 0) << "the factory opens nothing";
  EXPECT_EQ(manager.FindPane(kTestContent, nullptr, 1, &backdrop), pane);
  EXPECT_EQ(manager.CreatePane(kTestContent, nullptr, &backdrop), pane);
  EXPECT_EQ(manager.GetOpenPaneCount(), 1);
  EXPECT_EQ(manager.CreatePane(kYesNoDialog, nullptr, &backdrop), nullptr) << "unregistered";
}

TEST_F(PaneFrameTest, AnOwnerWithAParentHostsTheDockedPane) {
  CTN3PaneClassRegistration registration(kTestContent, ConstructPane<CountingPane>);
  CountingPane pod(1);
  const struct {
    tCCmdTarget* owner;
    // The owner becomes the dock host only when a parent is given as well, and the manager as
    // owner does not count as one. The requester is set in all three cases.
    bool withParent;
    tCCmdTarget* host;
  } cases[] = {{&pod, true, &pod}, {&manager, true, nullptr}, {&pod, false, nullptr}};
  for (const auto& c : cases) {
    CTN3Pane* pane = manager.CreatePane(kTestContent, c.owner, c.withParent ? &backdrop : nullptr);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetDockHost(), c.host);
    EXPECT_EQ(pane->GetRequester(), c.owner) << "the owner is still passed to the build";
    // The pane must be gone before the next round, or CreatePane would hand back this open one
    // with the host of the earlier case.
    pane->SetReleaseAfterClose(1);
    pane->Close(0, 0, 0, 0);
    manager.DeleteClosedPanes();
  }
}

TEST_F(PaneFrameTest, APaneWhoseBuildFailsIsDeleted) {
  CTN3PaneClassRegistration registration(kTestContent, ConstructPane<FailingPane>);
  // The counter is static and keeps its value between tests, so it starts from zero here.
  FailingPane::deleted = 0;
  EXPECT_EQ(manager.CreatePane(kTestContent, nullptr, &backdrop), nullptr);
  EXPECT_EQ(FailingPane::deleted, 1);
  EXPECT_EQ(manager.GetOpenPaneCount(), 0);
}

TEST_F(PaneFrameTest, ClosedPanesOutliveTheModalLoopsRunning) {
  CountingPane& pane = Built();
  pane.SetReleaseAfterClose(1);
  ASSERT_EQ(pane.Close(0, 0, 0, 0), 0);
  {
    // Two scopes are nested because loops can run inside one another; the closed pane has to wait
    // until both have ended.
    CModalLoopScope outer;
    CModalLoopScope inner;
    manager.DeleteClosedPanes();
    EXPECT_EQ(manager.GetClosedPaneCount(), 1);
  }
  manager.DeleteClosedPanes();
  EXPECT_EQ(manager.GetClosedPaneCount(), 0);
}

TEST_F(PaneFrameTest, ClosedPanesOutliveTheWindowProceduresRunning) {
  CountingPane& pane = Built();
  pane.SetReleaseAfterClose(1);
  ASSERT_EQ(pane.Close(0, 0, 0, 0), 0);
  {
    // A tick pumped from inside a window's handler.
    CWindowProcedureScope handler;
    manager.DeleteClosedPanes();
    EXPECT_EQ(manager.GetClosedPaneCount(), 1);
  }
  manager.DeleteClosedPanes();
  EXPECT_EQ(manager.GetClosedPaneCount(), 0);
}

}  // namespace
