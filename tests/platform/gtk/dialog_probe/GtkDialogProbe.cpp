// The program itself asking its two questions, for the smoke tests.
//
// Runs the painting program's application object on the gtk backend, with
// its resources from the folder TINTORA_HOME names, and writes "ready" on
// its first tick. After the first key press it asks "CID_ShowYesNoDialog"
// through the interface manager with three button labels, and once the
// dialog is shown writes "yes/no L T R B" (its window on the screen),
// "main L T R B" (the main window) and "third X Y" (the screen centre of
// its third button). The answer is written as "answer N"; after it the
// probe asks "CID_ShowSavePrompt" with the operation code 7 and writes
// "save L T R B" once the prompt is shown, with "save text L T R B" and
// "save button L T R B" for its text and each of its three buttons, and
// "save answer 0x... C" for every answer the interface manager receives. It ends when its main
// window is closed.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "app/DWKApp.h"
#include "framework/app/ProgramEntry.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "platform/Backend.h"
#include "platform/Messages.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
constexpr uint32_t kShowSavePrompt = 0xB2DFA15Fu;
constexpr int kYesNoDialog = 124800;
constexpr int kSavePrompt = 1000;
constexpr int kThirdButton = 124803;
constexpr int kSaveText = 1001;
constexpr int kSaveButtons[] = {1010, 1011, 1012};
// "Save", "Don't Save" and "Cancel".
constexpr int kLabels[] = {1010, 1011, static_cast<int>(3000000015u)};

void Say(const std::string& text) {
  std::puts(text.c_str());
  std::fflush(stdout);
}

// The widget's frame on the screen.
tCRect ScreenRect(CWidget* widget) {
  tCPoint topLeft(0, 0);
  tCPoint bottomRight(widget->GetWidth(), widget->GetHeight());
  widget->LocalToRootPoint(topLeft);
  widget->LocalToRootPoint(bottomRight);
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

std::string Rect(const tCRect& rect) {
  return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
         std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

// The interface hub that writes out the save prompt's answers.
class ReportingManager : public CTN3UIManager {
 public:
  int OnSavePromptReply(uint32_t answer, int operation) override {
    char line[48];
    std::snprintf(line, sizeof line, "save answer 0x%08" PRIX32 " %d", answer, operation);
    Say(line);
    return CTN3UIManager::OnSavePromptReply(answer, operation);
  }
};

// Asks the questions in turn and tells what it sees.
class DialogProbeApp : public CDWKApp {
 public:
  int HookMessage(const platform::Message* message) override {
    if (message->message == platform::kMessageKeyDown && m_step == kWaitingForKey) m_step = kAsk;
    return CDWKApp::HookMessage(message);
  }
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    if (!m_ready) {
      Say("ready");
      m_ready = true;
    }
    if (m_step == kWaitingForKey || m_step == kDone) return result;
    TickDemand().RequestTick();
    CTN3UIManager* manager = ::GetUIManager();
    if (m_step == kAsk) {
      CTN3YesNoDialogSetup setup;
      setup.caption = u"Three answers";
      setup.message = u"Which of the three buttons is it to be?";
      setup.yesLabelId = kLabels[0];
      setup.noLabelId = kLabels[1];
      setup.thirdLabelId = kLabels[2];
      if (!m_asker) m_asker = std::make_unique<Asker>(m_step);
      manager->ExecuteCommand(kShowYesNoDialog, CommandParameter::Record(&setup), m_asker.get());
      m_step = kShowingYesNo;
    } else if (m_step == kShowingYesNo) {
      if (CTN3Pane* dialog = Shown(kYesNoDialog)) {
        Say("yes/no " + Rect(dialog->GetFloatingWindow()->GetScreenRect()));
        Say("main " + Rect(GetMainWindow()->GetScreenRect()));
        if (CWidget* third = dialog->GetWidget()->FindChildById(kThirdButton)) {
          const tCRect rect = ScreenRect(third);
          Say("third " + std::to_string((rect.left + rect.right) / 2) + " " +
              std::to_string((rect.top + rect.bottom) / 2));
        }
        m_step = kAnswering;
      }
    } else if (m_step == kAskSave) {
      manager->ExecuteCommand(kShowSavePrompt, CommandParameter::Integer(7), nullptr);
      m_step = kShowingSave;
    } else if (m_step == kShowingSave) {
      if (CTN3Pane* prompt = Shown(kSavePrompt)) {
        Say("save " + Rect(prompt->GetFloatingWindow()->GetScreenRect()));
        for (int id : {kSaveText, kSaveButtons[0], kSaveButtons[1], kSaveButtons[2]}) {
          if (CWidget* widget = prompt->GetWidget()->FindChildById(id))
            Say(std::string(id == kSaveText ? "save text " : "save button ") +
                Rect(ScreenRect(widget)));
        }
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
  enum Step { kWaitingForKey, kAsk, kShowingYesNo, kAnswering, kAskSave, kShowingSave, kDone };

  // Hears the yes/no dialog's answer, then has the save prompt asked. An
  // interface object, made once the interface is there: answers go only to
  // requesters it knows.
  class Asker : public CTN3UIBaseObject {
   public:
    explicit Asker(Step& step) : m_step(step) {}
    int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
      if (code != CTN3UIManager::kMessageQuestionAnswered) return 0;
      Say("answer " + std::to_string(payload));
      m_step = kAskSave;
      return 0;
    }

   private:
    Step& m_step;
  };

  // The pane once it is shown in its window, fully faded in.
  static CTN3Pane* Shown(int paneId) {
    CTN3Pane* pane = ::GetUIManager()->FindPane(paneId, nullptr, 0, nullptr);
    if (!pane || !pane->IsShown() || !pane->GetFloatingWindow()) return nullptr;
    return pane->GetPendingFadeAction() == CTN3Pane::kFadeNothing ? pane : nullptr;
  }

  bool m_ready = false;
  Step m_step = kWaitingForKey;
  std::unique_ptr<Asker> m_asker;
};

// Built before the application object and gone after it, as the program's
// own main keeps them.
platform::headless::HeadlessBackend gHeadlessBackend;
DialogProbeApp gApplication;

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<platform::Backend> desktop = platform::CreateGtkBackend();
  if (!desktop) return 3;
  platform::SetBackend(desktop.get());
  const int result = RunProgram(argc, argv);
  platform::SetBackend(&gHeadlessBackend);
  return result;
}
