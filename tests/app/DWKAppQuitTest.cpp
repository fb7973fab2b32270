// How the program ends with a modified painting: the save prompt asks and
// the quit waits for its answer; a prompt that cannot be shown, and the
// end of the session, keep the painting as the restart painting and quit;
// a quit that lost nothing leaves none behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/DWKBackbone.h"
#include "content/library/ContentFolders.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FileRef.h"
#include "platform/MessageQueue.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/framework/base/AllocationFailure.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

std::filesystem::path RestartFile() {
  tCFRef file;
  EXPECT_EQ(GetApplicationDataFolder(&file), 0);
  EXPECT_EQ(file.AppendRelative(tCString(u"TNRestart.ptg")), 0);
  return std::filesystem::path(file.GetPath().View());
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// No block larger than a painting's smallest records can be had, as for a
// large painting under a memory limit.
constexpr size_t kSmallestRecords = 16 * 1024;

// An interface that cannot make the save prompt.
class NoPromptUIManager : public CTN3UIManager {
 public:
  CTN3Pane* CreatePane(int paneId, tCCmdTarget* owner, void* data) override {
    return paneId == kSavePromptPane ? nullptr : CTN3UIManager::CreatePane(paneId, owner, data);
  }
};

enum class Ending { kCloseThenDoNotSave, kQuitThenDoNotSave, kNoPrompt, kSessionEnd };

// Modifies the painting on its first tick and ends as the case says; on
// later ticks it answers the prompt "do not save" and notes whether the
// window had stayed open until then.
class QuittingApp : public CDWKApp {
 public:
  explicit QuittingApp(Ending ending) : ending(ending) {}
  std::unique_ptr<CTN3UIManager> CreateUIManager() override {
    if (ending == Ending::kNoPrompt) return std::make_unique<NoPromptUIManager>();
    return CDWKApp::CreateUIManager();
  }
  int TickHook() override {
    TickDemand().RequestTick();
    CTN3UIManager* ui = GetUIManager();
    CTN3Pane* prompt = ui->FindPane(CTN3UIManager::kSavePromptPane, nullptr, 0, nullptr);
    switch (++ticks) {
      case 1:
        GetBackbone()->StartRestartCopies();
        SendToBackbone(CDWKBackbone::kMessageDocumentModified, this, 0);
        if (ending == Ending::kCloseThenDoNotSave)
          closeAnswer = static_cast<int>(
              platform::SendMessage(GetMainWindow()->GetHandle(), platform::kMessageClose, 0, 0));
        else if (ending == Ending::kSessionEnd)
          OnTerminate(1);
        else
          RequestQuit();
        break;
      case 5:
        promptShown = prompt && prompt->IsShown();
        windowStayed = GetMainWindow() != nullptr;
        if (prompt) ui->OnMessage(CTN3UIManager::kAnswerDoNotSave, prompt, 0, 1);
        break;
      case 50:
        OnTerminate(0);  // the test would otherwise never end
        break;
      default:
        break;
    }
    return 0;
  }
  Ending ending;
  int ticks = 0;
  int closeAnswer = -1;
  bool promptShown = false;
  bool windowStayed = false;
};

class DWKAppQuitTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock> {};

TEST_F(DWKAppQuitTest, AModifiedPaintingIsAskedAboutAndNeverLostOnTheWayOut) {
  struct Case {
    Ending ending;
    bool asked;
    bool restartKept;
  };
  for (const Case& c :
       {Case{Ending::kCloseThenDoNotSave, true, false},
        Case{Ending::kQuitThenDoNotSave, true, false}, Case{Ending::kNoPrompt, false, true},
        Case{Ending::kSessionEnd, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.ending));
    std::filesystem::remove(RestartFile());
    QuittingApp app(c.ending);
    ASSERT_EQ(Run(app), 0);
    EXPECT_LT(app.ticks, 50) << "the quit ended the program";
    EXPECT_EQ(app.promptShown, c.asked);
    if (c.asked) { EXPECT_TRUE(app.windowStayed) << "the quit waited for the answer"; }
    if (c.ending == Ending::kCloseThenDoNotSave) { EXPECT_EQ(app.closeAnswer, 0) << "refused"; }
    EXPECT_EQ(std::filesystem::exists(RestartFile()), c.restartKept);
  }
}

// Keeps a restart painting, changes the painting again and then ends the
// session while the new copy cannot be made.
class ShortOfMemoryAtTheEndApp : public CDWKApp {
 public:
  int TickHook() override {
    TickDemand().RequestTick();
    if (++ticks == 1) {
      GetBackbone()->StartRestartCopies();
      SendToBackbone(CDWKBackbone::kMessageDocumentModified, this, 0);
      keptBefore = GetBackbone()->KeepRestartPainting(0);
      earlierCopy = FileBytes(RestartFile());
      SendToBackbone(CDWKBackbone::kMessageDocumentModified, this, 0);
      testing::internal::CaptureStderr();
      {
        LargeBlocksFail shortOfMemory(kSmallestRecords);
        OnTerminate(1);
      }
      told = testing::internal::GetCapturedStderr();
    } else if (ticks == 50) {
      OnTerminate(0);  // the test would otherwise never end
    }
    return 0;
  }
  int ticks = 0;
  int keptBefore = -1;
  std::string earlierCopy;
  std::string told;
};

TEST_F(DWKAppQuitTest, ASessionEndShortOfMemoryLeavesTheCopyKeptBeforeAndSaysWhy) {
  std::filesystem::remove(RestartFile());
  ShortOfMemoryAtTheEndApp app;
  ASSERT_EQ(Run(app), 0);
  EXPECT_LT(app.ticks, 50) << "the session's end ended the program";
  ASSERT_EQ(app.keptBefore, 0);
  ASSERT_FALSE(app.earlierCopy.empty());
  EXPECT_NE(app.told.find("could not be kept"), std::string::npos) << app.told;
  EXPECT_NE(app.told.find("Not enough memory"), std::string::npos) << app.told;
  ASSERT_TRUE(std::filesystem::exists(RestartFile()));
  EXPECT_EQ(FileBytes(RestartFile()), app.earlierCopy);
}

}  // namespace
