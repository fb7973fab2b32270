// The program's first start with the shortcuts it ships: the user's copy is
// written, and key presses at the main window reach the dispatcher as the
// commands assigned to them, unless the menus grey those now.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "content/library/ContentFolders.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/base/FolderRef.h"
#include "platform/VirtualKeys.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/manager/ShortcutKeys.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kPencil = 0xB2DFA06Au;
constexpr uint32_t kSelectAll = 0xB2DFA10Au;

// Runs every command as the program does and keeps the ids of those the
// keyboard shortcuts ran.
class CountingUIManager : public CTN3UIManager {
 public:
  explicit CountingUIManager(std::vector<uint32_t>& commands) : commands(commands) {}
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter,
                     tCCmdTarget* requester) override {
    if (requester && requester == dynamic_cast<tCCmdTarget*>(GetShortcutKeys()))
      commands.push_back(id);
    return CTN3UIManager::ExecuteCommand(id, parameter, requester);
  }
  std::vector<uint32_t>& commands;
};

// Presses B, Ctrl+Z and Ctrl+Shift+Z at the main window, one tick each,
// then Ctrl+A as a quick chord whose keys are all up before any is
// handled; then quits.
class KeyPressingApp : public CDWKApp {
 public:
  explicit KeyPressingApp(platform::headless::HeadlessBackend& keys) : keys(keys) {}
  int TickHook() override {
    TickDemand().RequestTick();
    using namespace platform;
    const WindowHandle window = GetMainWindow()->GetHandle();
    const std::vector<std::pair<int, bool>> steps[] = {
        {{kKeyLetterA + 1, true}, {kKeyLetterA + 1, false}},
        {{kKeyControl, true}, {'Z', true}, {'Z', false}},
        {{kKeyShift, true}, {'Z', true}, {'Z', false}},
        {{kKeyShift, false}, {kKeyControl, false}},
        {{kKeyControl, true}, {'A', true}, {'A', false}, {kKeyControl, false}},
    };
    if (ticks < static_cast<int>(std::size(steps)))
      for (const auto& [key, down] : steps[ticks]) keys.InjectKey(window, key, down);
    if (++ticks == 10) QuitWithoutSaving(*this);
    return CDWKApp::TickHook();
  }
  platform::headless::HeadlessBackend& keys;
  std::vector<uint32_t> commands;
  int ticks = 0;

 protected:
  std::unique_ptr<CTN3UIManager> CreateUIManager() override {
    return std::make_unique<CountingUIManager>(commands);
  }
};

class ShortcutRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock> {
 protected:
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(ShortcutRunTest, KeysAtTheMainWindowRunTheShippedShortcutsCommandsThatMayRun) {
  KeyPressingApp app(headless.GetBackend());
  EXPECT_EQ(Run(app), 0);
  // With nothing to undo or redo their keys are swallowed, as their menu
  // items are greyed. The quick chord selects all: its A is read with the
  // Ctrl it was pressed with, not as the airbrush's key.
  EXPECT_EQ(app.commands, (std::vector<uint32_t>{kPencil, kSelectAll}));
  tCFolderRef folder;
  ASSERT_EQ(GetApplicationDataFolder(&folder), 0);
  // The shipped file is in the writer's own form: the copy is the same.
  EXPECT_EQ(ReadBytes(folder.GetPath().ToNarrow() + "currentshortcuts.sck"),
            ReadBytes(scratch.Path("program/Resources/defaultshortcuts.sck")));
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
}

}  // namespace
