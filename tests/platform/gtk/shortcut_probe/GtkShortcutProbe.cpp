// The program itself taking keyboard shortcuts, for the smoke tests.
//
// Runs the painting program's application object on the gtk backend, with
// its resources from the folder TINTORA_HOME names, and writes "ready" on
// its first tick. Every command a key runs through the shortcut handler is
// written as "command 0x...". Once Redo has run, the probe asks
// "CID_ShowAssignShortcutDialog" through the interface manager and writes
// "assign L T R B" (its window on the screen) once the dialog is shown; its
// answer is written as "assigned N key C ctrl C shift S alt A". It ends
// when its main window is closed.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "app/DWKApp.h"
#include "framework/app/ProgramEntry.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "platform/Backend.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "settings/shortcuts/AssignShortcutDialog.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/Pane.h"
#include "ui/manager/ShortcutKeys.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kRedo = 0xB2DFA096u;
constexpr uint32_t kShowAssignShortcutDialog = 0xB2DFA165u;

void Say(const std::string& text) {
  std::puts(text.c_str());
  std::fflush(stdout);
}

std::string Rect(const tCRect& rect) {
  return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
         std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

// The interface hub that writes out the commands the shortcuts run.
class ReportingManager : public CTN3UIManager {
 public:
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter,
                     tCCmdTarget* requester) override {
    if (requester && requester == dynamic_cast<tCCmdTarget*>(GetShortcutKeys())) {
      char line[32];
      std::snprintf(line, sizeof line, "command 0x%08" PRIX32, id);
      Say(line);
      if (id == kRedo) redone = true;
    }
    return CTN3UIManager::ExecuteCommand(id, parameter, requester);
  }
  bool redone = false;
};

// Writes the captured key of the assign dialog's answer.
class Assigner : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) override {
    auto* dialog = dynamic_cast<CTN3AssignShortcutDialog*>(sender);
    if (code != CTN3YesNoDialog::kMessageAnswered || !dialog) return 0;
    std::string line = "assigned " + std::to_string(payload);
    const struct {
      const char* name;
      int32_t key;
    } entries[] = {{"key", CTN3AssignShortcutDialog::kKeyCodeEntry},
                   {"ctrl", CTN3AssignShortcutDialog::kCtrlEntry},
                   {"shift", CTN3AssignShortcutDialog::kShiftEntry},
                   {"alt", CTN3AssignShortcutDialog::kAltEntry}};
    for (const auto& entry : entries) {
      const CTN3YesNoCustomData* data = dialog->FindCustomData(entry.key);
      line += std::string(" ") + entry.name + " " + std::to_string(data ? data->value : -1);
    }
    Say(line);
    return 0;
  }
};

class ShortcutProbeApp : public CDWKApp {
 public:
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    if (!m_ready) {
      Say("ready");
      m_ready = true;
    }
    if (m_step == kDone) return result;
    TickDemand().RequestTick();
    auto* manager = static_cast<ReportingManager*>(::GetUIManager());
    if (m_step == kWaitingForRedo && manager->redone) {
      CTN3YesNoDialogSetup setup;
      setup.caption = u"New shortcut";
      setup.message = u"Press the keys for File Save.";
      manager->ExecuteCommand(kShowAssignShortcutDialog, CommandParameter::Record(&setup),
                              &m_assigner);
      m_step = kShowing;
    } else if (m_step == kShowing) {
      CTN3Pane* dialog = manager->FindPane(CTN3AssignShortcutDialog::kPaneId, nullptr, 0, nullptr);
      if (dialog && dialog->IsShown() && dialog->GetFloatingWindow() &&
          dialog->GetPendingFadeAction() == CTN3Pane::kFadeNothing) {
        Say("assign " + Rect(dialog->GetFloatingWindow()->GetScreenRect()));
        m_step = kDone;
      }
    }
    return result;
  }

 protected:
  std::unique_ptr<CTN3UIManager> CreateUIManager() override {
    return std::unique_ptr<CTN3UIManager>(new (std::nothrow) ReportingManager());
  }

 private:
  enum Step { kWaitingForRedo, kShowing, kDone };

  bool m_ready = false;
  Step m_step = kWaitingForRedo;
  Assigner m_assigner;
};

// Built before the application object and gone after it, as the program's
// own main keeps them.
platform::headless::HeadlessBackend gHeadlessBackend;
ShortcutProbeApp gApplication;

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<platform::Backend> desktop = platform::CreateGtkBackend();
  if (!desktop) return 3;
  platform::SetBackend(desktop.get());
  const int result = RunProgram(argc, argv);
  platform::SetBackend(&gHeadlessBackend);
  return result;
}
