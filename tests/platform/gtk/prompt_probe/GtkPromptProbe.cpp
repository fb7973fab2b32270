// The program itself asking the painter through its string prompts, for
// the smoke tests.
//
// Runs the painting program's application object on the gtk backend, with
// its resources from the folder TINTORA_HOME names, and writes "ready" on
// its first tick. On the tick after the first key press it asks for a
// number through "CID_ShowStringPrompt" (integers, at most 4 characters,
// "10" to begin with, a check refusing values above 100) and writes
// "prompt at X Y in L T R B" (the pointer it opened at and its window on
// the screen) and "selected N" (the characters selected), then "number
// <text>" whenever the field's text changes. It writes "refused <text>"
// when the refusal dialog shows with the prompt still open, "refusal
// closed" when it goes, and "answer <text>" for every answer, line breaks
// written as "\n". The first Control press after a refusal stalls it half
// a second, as a busy program is, so that the chord is over before it
// reads the characters the chord typed. After the
// first answer it asks through "CID_ShowMLStringPrompt" with "abc" and
// writes "notes OK at X Y" (the screen centre of its OK button), then
// "notes <text>" whenever the field's text changes. It ends when its
// window is closed.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/DWKApp.h"
#include "framework/app/ProgramEntry.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WindowBase.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "platform/Backend.h"
#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/MLStringPrompt.h"
#include "ui/kit/StringPrompt.h"
#include "ui/kit/TextEdit.h"
#include "ui/manager/UIBaseObject.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kShowStringPrompt = 0xB2DFA160u;
constexpr uint32_t kShowMLStringPrompt = 0xB2DFA161u;
constexpr int kYesNoDialog = 124800;

void Say(const std::string& text) {
  std::puts(text.c_str());
  std::fflush(stdout);
}

// Line breaks as "\n", so that a text is one line of the log.
std::string OneLine(const tCString& text) {
  std::string line;
  for (const char c : text.ToNarrow()) {
    if (c == '\n' || c == '\r')
      line += "\\n";
    else
      line += c;
  }
  return line;
}

int AtMostHundred(CTN3Pane*, tCString text, int32_t*, int32_t*) { return text.ToInt() <= 100; }

// Hears the prompts' answers.
class Requester : public CTN3UIBaseObject {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code != CTN3PromptPane::kMessageReply) return 0;
    Say("answer " + OneLine(*PointerOf<const tCString>(payload)));
    ++answers;
    return 0;
  }
  int answers = 0;
};

class PromptProbeApp : public CDWKApp {
 public:
  int HookMessage(const platform::Message* message) override {
    if (message->message == platform::kMessageKeyDown) m_asked = true;
    // Busy once: the chord is over before the program reads what it typed.
    if (m_refusalClosed && !m_stalled && message->message == platform::kMessageKeyDown &&
        message->wParam == platform::kKeyControl) {
      m_stalled = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return CDWKApp::HookMessage(message);
  }
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    if (!m_ready) {
      Say("ready");
      m_ready = true;
      m_requester = std::make_unique<Requester>();
    }
    if (!m_asked) return result;
    TickDemand().RequestTick();
    CTN3UIManager* manager = GetUIManager();
    switch (m_phase) {
      case 0:
        AskNumber(manager);
        break;
      case 1:
        WatchNumber(manager);
        break;
      case 2:
        if (m_requester->answers > 0) AskNotes(manager);
        break;
      case 3:
        WatchNotes();
        break;
      default:
        break;
    }
    return result;
  }

 private:
  void AskNumber(CTN3UIManager* manager) {
    CTN3StringPromptSetup setup;
    setup.message = u"How many layers?";
    setup.initialText = u"10";
    setup.numericMode = CTN3StringPromptSetup::kIntegers;
    setup.maxLength = 4;
    setup.validator = AtMostHundred;
    manager->ExecuteCommand(kShowStringPrompt, CommandParameter::Record(&setup), m_requester.get());
    auto* prompt = dynamic_cast<CStringPrompt*>(
        manager->FindPane(CStringPrompt::kPaneId, nullptr, 0, nullptr));
    if (!prompt || !prompt->IsShown()) {
      Say("no prompt");
      m_phase = 4;
      return;
    }
    tCPoint pointer;
    GetCursorPos(pointer);
    CTxEdWidget* field = prompt->GetEditControl()->GetTextWidget();
    const tCRect window = prompt->GetFloatingWindow()->GetScreenRect();
    Say("prompt at " + std::to_string(pointer.x) + " " + std::to_string(pointer.y) + " in " +
        std::to_string(window.left) + " " + std::to_string(window.top) + " " +
        std::to_string(window.right) + " " + std::to_string(window.bottom));
    Say("selected " + std::to_string(field->SelectionEnd() - field->SelectionStart()));
    m_prompt = prompt;
    m_phase = 1;
  }
  void WatchNumber(CTN3UIManager* manager) {
    CTN3Pane* refusal = manager->FindPane(kYesNoDialog, nullptr, 0, nullptr);
    const bool refusalShown = refusal && refusal->IsShown();
    CTxEdWidget* field = m_prompt->GetEditControl()->GetTextWidget();
    if (refusalShown && !m_refusalSeen && m_prompt->IsShown())
      Say("refused " + OneLine(tCString(field->GetText())));
    if (!refusalShown && m_refusalSeen) {
      Say("refusal closed");
      m_refusalClosed = true;
    }
    m_refusalSeen = refusalShown;
    if (m_prompt->IsShown()) {
      const std::string text = OneLine(tCString(field->GetText()));
      if (text != m_numberText) Say("number " + text);
      m_numberText = text;
    }
    if (m_requester->answers > 0) m_phase = 2;
  }
  void AskNotes(CTN3UIManager* manager) {
    CTN3StringPromptSetup setup;
    setup.message = u"Notes on the painting";
    setup.initialText = u"abc";
    manager->ExecuteCommand(kShowMLStringPrompt, CommandParameter::Record(&setup),
                            m_requester.get());
    m_notes = dynamic_cast<CMLStringPrompt*>(
        manager->FindPane(CMLStringPrompt::kPaneId, nullptr, 0, nullptr));
    CWidget* ok = m_notes ? m_notes->GetWidget()->FindChildById(CTN3PromptPane::kOkId) : nullptr;
    if (!ok || !m_notes->IsShown() || !m_notes->GetEditField()) {
      Say("no notes");
      m_phase = 4;
      return;
    }
    tCPoint centre(ok->GetWidth() / 2, ok->GetHeight() / 2);
    ok->LocalToRootPoint(centre);
    Say("notes OK at " + std::to_string(centre.x) + " " + std::to_string(centre.y));
    m_phase = 3;
  }
  void WatchNotes() {
    if (!m_notes->IsShown()) return;
    const std::string text = OneLine(tCString(m_notes->GetEditField()->GetText()));
    if (text != m_notesText) Say("notes " + text);
    m_notesText = text;
  }

  std::unique_ptr<Requester> m_requester;
  CStringPrompt* m_prompt = nullptr;
  CMLStringPrompt* m_notes = nullptr;
  std::string m_notesText;
  std::string m_numberText;
  bool m_ready = false;
  bool m_asked = false;
  bool m_refusalSeen = false;
  bool m_refusalClosed = false;
  bool m_stalled = false;
  int m_phase = 0;
};

// Built before the application object and gone after it, as the program's
// own main keeps them.
platform::headless::HeadlessBackend gHeadlessBackend;
PromptProbeApp gApplication;

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<platform::Backend> desktop = platform::CreateGtkBackend();
  if (!desktop) return 3;
  platform::SetBackend(desktop.get());
  const int result = RunProgram(argc, argv);
  platform::SetBackend(&gHeadlessBackend);
  return result;
}
