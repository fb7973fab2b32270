#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/base/Result.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kManagerCount = static_cast<int>(InterfaceManager::kCount);

// A manager that notes its making, its initialisation and its end in the
// test's log.
class NotedManager : public CTN3UIBaseObject {
 public:
  NotedManager(std::vector<std::string>& log, int slot) : m_log(log), m_slot(slot) {
    m_log.push_back("make " + std::to_string(slot));
  }
  ~NotedManager() override { m_log.push_back("end " + std::to_string(m_slot)); }

 private:
  std::vector<std::string>& m_log;
  int m_slot;
};

class UIManagerStartupTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    SetUIManager(&manager);
    for (int slot = 0; slot < kManagerCount; ++slot) Register(slot, 0);
  }
  void TearDown() override { SetUIManager(nullptr); }
  // The manager of the slot, whose initialisation answers the result.
  void Register(int slot, int result) {
    manager.SetManagerFactory(
        static_cast<InterfaceManager>(slot),
        {[this, slot]() -> CTN3UIBaseObject* { return new (std::nothrow) NotedManager(log, slot); },
         [this, slot, result](CTN3UIBaseObject&) {
           log.push_back("init " + std::to_string(slot));
           return result;
         }});
  }
  int MadeCount() const {
    int made = 0;
    for (int slot = 0; slot < kManagerCount; ++slot)
      if (manager.GetManager(static_cast<InterfaceManager>(slot))) ++made;
    return made;
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  std::vector<std::string> log;
  CTN3UIManager manager;
};

TEST_F(UIManagerStartupTest, TheManagersAreMadeAndInitialisedInTheirOrderOnce) {
  ASSERT_EQ(manager.CreateManagers(), 0);
  std::vector<std::string> expected;
  for (int slot = 0; slot < kManagerCount; ++slot) {
    expected.push_back("make " + std::to_string(slot));
    expected.push_back("init " + std::to_string(slot));
  }
  EXPECT_EQ(log, expected);
  EXPECT_EQ(MadeCount(), kManagerCount);
  // Every one hears the interface's broadcasts.
  EXPECT_EQ(manager.GetReceiverCount(), kManagerCount);

  log.clear();
  EXPECT_EQ(manager.CreateManagers(), 0);
  EXPECT_TRUE(log.empty()) << "a second call makes nothing";
}

// The pods' initialisation fails: the managers before them stay, the pods
// go again and none after them is made.
TEST_F(UIManagerStartupTest, AFailingPodManagerLeavesTheEarlierOnesAndNoneOfTheLaterOnes) {
  const int pods = static_cast<int>(InterfaceManager::kPods);
  Register(pods, kResultCreateFailed);
  EXPECT_EQ(manager.CreateManagers(), kResultCreateFailed);
  for (int slot = 0; slot < kManagerCount; ++slot)
    EXPECT_EQ(manager.GetManager(static_cast<InterfaceManager>(slot)) != nullptr, slot < pods)
        << slot;
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3], "make " + std::to_string(pods));
  EXPECT_EQ(log.back(), "end " + std::to_string(pods));
  EXPECT_EQ(manager.GetReceiverCount(), pods);

  // Mended, the next call goes on from the pods.
  Register(pods, 0);
  log.clear();
  EXPECT_EQ(manager.CreateManagers(), 0);
  EXPECT_EQ(log.front(), "make " + std::to_string(pods));
  EXPECT_EQ(MadeCount(), kManagerCount);
}

TEST_F(UIManagerStartupTest, AManagerWithoutFactoryOrMemoryIsNotCreated) {
  manager.SetManagerFactory(InterfaceManager::kSwatches, {});
  EXPECT_EQ(manager.CreateManagers(), kResultCreateFailed);
  EXPECT_EQ(MadeCount(), kManagerCount - 1);
  manager.SetManagerFactory(InterfaceManager::kSwatches,
                            {[]() -> CTN3UIBaseObject* { return nullptr; }, nullptr});
  EXPECT_EQ(manager.CreateManagers(), kResultCreateFailed);
  EXPECT_EQ(manager.GetManager(InterfaceManager::kSwatches), nullptr);
}

// The managers go with the interface manager, the last made first.
TEST_F(UIManagerStartupTest, TheManagersEndWithTheInterfaceInTheReverseOfTheirMaking) {
  {
    CTN3UIManager owner;
    SetUIManager(&owner);
    for (int slot = 0; slot < 2; ++slot)
      owner.SetManagerFactory(static_cast<InterfaceManager>(slot),
                              {[this, slot]() -> CTN3UIBaseObject* {
                                 return new (std::nothrow) NotedManager(log, slot);
                               },
                               nullptr});
    owner.CreateManagers();
    log.clear();
  }
  SetUIManager(&manager);
  EXPECT_EQ(log, (std::vector<std::string>{"end 1", "end 0"}));
}

// The start shows its status and clears it at the end; the sounds are made
// after the settings, and a start whose resource files do not load makes
// no manager.
TEST_F(UIManagerStartupTest, TheStartShowsItsStatusAndEndsAtTheFirstFailure) {
  std::vector<int> status;
  manager.SetStartupStatusSink([&status](int id) { status.push_back(id); });
  int soundsMade = 0;
  manager.SetSoundFactory({[&soundsMade]() -> tCCmdTarget* {
                             ++soundsMade;
                             return new (std::nothrow) tCCmdTarget();
                           },
                           nullptr});
  // Without a language folder the interface's strings do not load.
  EXPECT_NE(manager.StartInterface(), 0);
  EXPECT_EQ(status, std::vector<int>{static_cast<int>(0xB2D05ECFu)}) << "the status stays";
  EXPECT_EQ(soundsMade, 1);
  EXPECT_NE(manager.GetSoundTarget(), nullptr);
  EXPECT_NE(manager.GetPersistencyManager(), nullptr);
  EXPECT_EQ(MadeCount(), 0);

  CTN3UIManager silent;
  SetUIManager(&silent);
  silent.SetSoundFactory({[]() -> tCCmdTarget* { return new (std::nothrow) tCCmdTarget(); },
                          [](tCCmdTarget&) { return kResultBadParameter; }});
  EXPECT_EQ(silent.StartInterface(), kResultBadParameter);
  EXPECT_EQ(silent.GetSoundTarget(), nullptr) << "sounds that failed are dropped";
  SetUIManager(&manager);
}

}  // namespace
