// The keyboard shortcuts pane in the running program: a key given to a
// command (as the assign dialog answers) and confirmed with OK runs that
// command at once and after the next start; a key taken from another
// command moves only after the question's first button.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "framework/app/KeyCodes.h"
#include "framework/app/ShortcutManagerBase.h"
#include "framework/app/TickDemand.h"
#include "platform/VirtualKeys.h"
#include "settings/shortcuts/ShortcutKeyData.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/kit/YesNoDialog.h"
#include "ui/manager/ShortcutKeys.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/KeyboardShortcutsPane.h"

namespace {

constexpr uint32_t kShowShortcuts = 0xB2DFA0B0u;
constexpr uint32_t kOilBrush = 0xB2DFA069u;
constexpr uint32_t kPencil = 0xB2DFA06Au;
constexpr uint32_t kAirbrush = 0xB2DFA06Cu;
// F6 as its key is pressed and as shortcuts store it.
constexpr int kF6Key = platform::kKeyF1 + 5;
constexpr int kF6 = kKeyCodeF1 + 5;

// Runs every command as the program does and keeps those the keyboard
// shortcuts ran.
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

class PainterApp;
// One step of the painter's: false while it waits for the program.
using Step = std::function<bool(PainterApp&)>;

// Runs the painter's steps one a tick from the second tick on, a step that
// waits again on the next, then quits.
class PainterApp : public CDWKApp {
 public:
  explicit PainterApp(std::vector<Step> steps) : steps(std::move(steps)) {}
  int TickHook() override {
    TickDemand().RequestTick();
    if (ticks++ == 0) return CDWKApp::TickHook();
    if (next < steps.size() && ticks < kMostTicks) {
      if (steps[next](*this)) ++next;
    } else if (!quitting) {
      EXPECT_EQ(next, steps.size()) << "a step waited too long";
      quitting = true;
      QuitWithoutSaving(*this);
    }
    return CDWKApp::TickHook();
  }
  // A key pressed as the window procedure hands it on, to the shortcut
  // filter.
  void Press(int key) {
    if (CShortcutManagerBase* filter = GetShortcutManager()) filter->OnKeyDown(key);
  }
  CTN3KeyboardShortcutsPane* Pane() const {
    return dynamic_cast<CTN3KeyboardShortcutsPane*>(
        GetUIManager()->FindPane(CTN3KeyboardShortcutsPane::kPaneId, nullptr, 0, nullptr));
  }
  // The pane once it shows.
  CTN3Pane* OpenPane(int paneId) const {
    CTN3Pane* pane = GetUIManager()->FindPane(paneId, nullptr, 0, nullptr);
    return pane && pane->IsOpen() && pane->IsShown() ? pane : nullptr;
  }
  // The keys the pane's working copy gives the command.
  std::vector<int> WorkingKeys(uint32_t command) const {
    std::vector<int> codes;
    if (const CTN3KeyboardShortcutsPane* pane = Pane())
      for (int i = 0; i < pane->GetWorkingList().GetCount(); ++i)
        if (pane->GetWorkingList()[i]->command == static_cast<int32_t>(command))
          codes.push_back(pane->GetWorkingList()[i]->GetKeyCode());
    return codes;
  }
  void Run(uint32_t command) {
    GetUIManager()->ExecuteCommand(command, CommandParameter(), nullptr);
  }

  // Far more than any dialog needs to show.
  static constexpr int kMostTicks = 2000;
  std::vector<Step> steps;
  std::vector<uint32_t> commands;
  int ticks = 0;
  size_t next = 0;
  bool quitting = false;

 protected:
  std::unique_ptr<CTN3UIManager> CreateUIManager() override {
    return std::make_unique<CountingUIManager>(commands);
  }
};

// A step that does not wait.
Step Do(std::function<void(PainterApp&)> action) {
  return [action](PainterApp& app) {
    action(app);
    return true;
  };
}

// Waits until the dialog shows, then closes it by the button.
Step Answer(int button) {
  return [button](PainterApp& app) {
    CTN3Pane* question = app.OpenPane(CTN3YesNoDialog::kPaneId);
    if (!question) return false;
    question->Close(0, 1, button, 0);
    return true;
  };
}

// Opens the pane and gives the command F6 as the assign dialog's answer
// does.
std::vector<Step> GiveF6(uint32_t command) {
  return {
      Do([](PainterApp& app) { app.Run(kShowShortcuts); }),
      [command](PainterApp& app) {
        if (!app.OpenPane(CTN3KeyboardShortcutsPane::kPaneId)) return false;
        CShortcutKeyData key;
        key.command = static_cast<int32_t>(command);
        key.SetKeyCode(kF6);
        app.Pane()->AssignKey(key.command, &key, nullptr);
        return true;
      },
  };
}

std::vector<Step> Join(std::vector<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// OK, once no question is open.
Step Confirm() {
  return [](PainterApp& app) {
    if (app.OpenPane(CTN3YesNoDialog::kPaneId) || !app.Pane()) return false;
    app.Pane()->Accept(CTN3ControlPane::kOkId);
    return true;
  };
}

// Another tool first, so that the key's command shows; once the pane has
// gone.
std::vector<Step> PressF6() {
  return {[](PainterApp& app) {
            if (app.Pane()) return false;
            app.Run(kOilBrush);
            return true;
          },
          Do([](PainterApp& app) { app.Press(kF6Key); }), Do([](PainterApp&) {})};
}

class KeyboardShortcutsPaneRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock> {
 protected:
  // The pane lists the commands by their display texts and the shortcut
  // files name the keys: the string files that ship, in place of the
  // least ones.
  int RunWithShippedStrings(CDWKApp& app) {
    WriteProgramStrings();
    for (const char* below : {"Languages/ImmutableStrings.tsf", "Languages/EN/Strings.tsf"})
      std::filesystem::copy_file(std::filesystem::path(TINTORA_BUILD_FOLDER) / "Resources" / below,
                                 scratch.Path("program/Resources/") + below,
                                 std::filesystem::copy_options::overwrite_existing);
    app.SetArguments(tCArray<tCString>());
    const tCString line;
    return app.Run(&line, 1);
  }
  std::string CurrentShortcuts() const {
    std::ifstream in(
        scratch.Path("home/.local/share/Brackwel Works/Tintora 3/currentshortcuts.sck"),
        std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string narrow;
    for (size_t i = 0; i < bytes.size(); i += 2) narrow += bytes[i];
    return narrow;
  }
};

TEST_F(KeyboardShortcutsPaneRunTest, AKeyGivenInThePaneRunsItsCommandNowAndAfterTheNextStart) {
  std::vector<int> seen;
  PainterApp first(
      Join({GiveF6(kPencil),
            {Do([&seen](PainterApp& app) { seen = app.WorkingKeys(kPencil); }), Confirm()},
            PressF6()}));
  ASSERT_EQ(RunWithShippedStrings(first), 0);
  EXPECT_EQ(seen, (std::vector<int>{'B', kF6}));
  EXPECT_EQ(first.commands, std::vector<uint32_t>{kPencil});
  EXPECT_NE(CurrentShortcuts().find("Pencil:\tKey=F6,"), std::string::npos);

  PainterApp second(PressF6());
  ASSERT_EQ(RunWithShippedStrings(second), 0);
  EXPECT_EQ(second.commands, std::vector<uint32_t>{kPencil});
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
}

TEST_F(KeyboardShortcutsPaneRunTest, AKeyOfAnotherCommandMovesAfterTheQuestionsFirstButton) {
  std::vector<int> kept;
  std::vector<int> moved[2];
  PainterApp app(Join({GiveF6(kPencil),
                       {Confirm()},
                       GiveF6(kAirbrush),
                       // The question stands; its second button keeps the key
                       // where it is.
                       {Answer(CTN3YesNoDialog::kSecondButtonId), Do([&kept](PainterApp& running) {
                          kept = running.WorkingKeys(kPencil);
                          CShortcutKeyData key;
                          key.command = static_cast<int32_t>(kAirbrush);
                          key.SetKeyCode(kF6);
                          running.Pane()->AssignKey(key.command, &key, nullptr);
                        }),
                        Answer(CTN3YesNoDialog::kFirstButtonId), Do([&moved](PainterApp& running) {
                          moved[0] = running.WorkingKeys(kPencil);
                          moved[1] = running.WorkingKeys(kAirbrush);
                        }),
                        Confirm()},
                       PressF6()}));
  ASSERT_EQ(RunWithShippedStrings(app), 0);
  EXPECT_EQ(kept, (std::vector<int>{'B', kF6}));
  EXPECT_EQ(moved[0], std::vector<int>{'B'});
  EXPECT_EQ(moved[1], (std::vector<int>{'A', kF6}));
  EXPECT_EQ(app.commands, std::vector<uint32_t>{kAirbrush});
  EXPECT_EQ(CurrentShortcuts().find("Pencil:\tKey=F6,"), std::string::npos);
  EXPECT_NE(CurrentShortcuts().find("Airbrush:\tKey=F6,"), std::string::npos);
}

}  // namespace
