// The program itself with a pane of two push buttons, for the smoke tests.
//
// Runs the painting program's application object on the gtk backend, with
// its resources from the folder TINTORA_HOME names, and writes "ready" on
// its first tick. On the tick after the first key press it opens the pane
// "Pane probe" through the interface manager, docked in the main window as
// a pod opens its panes, so that the painting can be seen without it
// first. Its content comes
// from pane_probe/pane.txt (compiled into the file TINTORA_PANE_LAYOUT
// names): the first push button runs command 0xB2DFA010, the second
// 0xB2DFA011. It writes "open at X Y" (the frame's top left in the window)
// once the opening transition is done, "command 0x..." for each plain
// command the interface dispatches, and "hidden" once the pane is closed.
// Once open, the key "j" floats the pane and "d" docks it back, both by the
// frame menu's choices as the menu manager hands them to the pane; the
// interface, its dock host, writes "host 0x..." for each notice it hears
// of them, and the probe "floating at X Y W H" (the window's screen
// rectangle) and "docked" once done.
// It ends when its window is closed.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "framework/app/ProgramEntry.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WindowBase.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetFactory.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/Backend.h"
#include "platform/Messages.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kProbePane = 7100;
constexpr int kFirstButton = 7101;
constexpr int kSecondButton = 7102;
constexpr uint32_t kFirstCommand = 0xB2DFA010u;
constexpr uint32_t kSecondCommand = 0xB2DFA011u;
// Keys no shortcut takes ("f" picks the fill tool).
constexpr int kFloatKey = 'J';
constexpr int kDockKey = 'D';

void Say(const std::string& text) {
  std::puts(text.c_str());
  std::fflush(stdout);
}

// The interface hub whose plain commands are written out as they come.
class ReportingManager : public CTN3UIManager {
 public:
  int ExecutePlainCommand(uint32_t id, tCCmdTarget* requester) override {
    char line[32];
    std::snprintf(line, sizeof line, "command 0x%08" PRIX32, id);
    Say(line);
    return CTN3UIManager::ExecutePlainCommand(id, requester);
  }
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code == CTN3Pane::kMessagePaneFloated || code == CTN3Pane::kMessagePaneDocked) {
      char line[32];
      std::snprintf(line, sizeof line, "host 0x%08" PRIX32, code);
      Say(line);
    }
    return CTN3UIManager::OnMessage(code, sender, payload, set);
  }
};

// The frame menu's choice, as the menu manager hands it to the pane.
void ChooseFromFrameMenu(CTN3Pane* pane, int item) {
  pane->OnMessage(CTN3Pane::kMessageMenuChoice,
                  reinterpret_cast<tCCmdTarget*>(intptr_t{CTN3Pane::kFrameMenuId}), item, 1);
}

class ProbePane : public CTN3Pane {
 public:
  ProbePane() : CTN3Pane(kProbePane) { m_releaseAfterClose = 1; }

  CWidget* CreateContent() override {
    std::ifstream in(TINTORA_PANE_LAYOUT, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    tCMemFile layout;
    if (bytes.empty() || layout.Write(bytes.data(), static_cast<int>(bytes.size()))) return nullptr;
    layout.SeekToStart();
    CWidget* content = CreateWidgetByName(u"Probe pane", &layout);
    if (!content) return nullptr;
    Bind(content, kFirstButton, kFirstCommand, u"First");
    Bind(content, kSecondButton, kSecondCommand, u"Second");
    return content;
  }
  void OnHidden() override { Say("hidden"); }

 private:
  void Bind(CWidget* content, int id, uint32_t command, const tCString& label) {
    CWidget* widget = content->FindChildById(id);
    auto button = std::unique_ptr<CTN3PushButton>(new (std::nothrow) CTN3PushButton());
    if (!widget || !button || button->Create(widget, this, 0, -1)) return;
    button->SetCommandId(static_cast<int>(command));
    button->SetLabelTextAndFit(label, 0);
    widget->EnableEvents(widget->GetEventMask(), 1);
    m_buttons.push_back(std::move(button));
  }

  std::vector<std::unique_ptr<CTN3PushButton>> m_buttons;
};

// Opens the pane once asked by a key, and tells where it lies once shown.
class PaneProbeApp : public CDWKApp {
 public:
  int HookMessage(const platform::Message* message) override {
    if (message->message == platform::kMessageKeyDown) {
      m_asked = true;
      if (message->wParam == kFloatKey || message->wParam == kDockKey)
        m_menuItem =
            message->wParam == kFloatKey ? CTN3Pane::kFrameMenuFloat : CTN3Pane::kFrameMenuDock;
    }
    return CDWKApp::HookMessage(message);
  }
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    if (!m_ready) {
      Say("ready");
      m_ready = true;
    }
    if (m_said) return FloatOrDock(result);
    if (!m_asked) return result;
    if (!m_pane) {
      CBackdrop* backdrop = GetMainBackdrop();
      m_pane = GetUIManager()->FindPane(kProbePane, nullptr, 1, backdrop);
      if (!m_pane) {
        Say("no pane");
        m_said = true;
        return result;
      }
      m_pane->SetTitle(u"Pane probe", 0);
      m_pane->SetDockHost(GetUIManager());
      m_pane->Open(1, 1, 0, 0, nullptr);
    }
    TickDemand().RequestTick();
    if (m_pane->IsShown() && !m_pane->GetTransition()) {
      const tCRect frame = m_pane->GetFrame()->GetFrame();
      Say("open at " + std::to_string(frame.left) + " " + std::to_string(frame.top));
      m_said = true;
    }
    return result;
  }

 protected:
  // Outside the window procedures: the choice runs as a menu's would.
  int FloatOrDock(int result) {
    if (!m_pane || !m_menuItem) return result;
    const int item = m_menuItem;
    m_menuItem = 0;
    ChooseFromFrameMenu(m_pane, item);
    if (item == CTN3Pane::kFrameMenuDock) {
      if (!m_pane->GetFloatingWindow()) Say("docked");
      return result;
    }
    CWindowBase* window = m_pane->GetFloatingWindow();
    if (!window) return result;
    const tCRect rect = window->GetScreenRect();
    Say("floating at " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
        std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top));
    return result;
  }

  std::unique_ptr<CTN3UIManager> CreateUIManager() override {
    return std::unique_ptr<CTN3UIManager>(new (std::nothrow) ReportingManager());
  }

 private:
  CTN3Pane* m_pane = nullptr;
  bool m_ready = false;
  bool m_asked = false;
  bool m_said = false;
  int m_menuItem = 0;
};

// Built before the application object and gone after it, as the program's
// own main keeps them.
platform::headless::HeadlessBackend gHeadlessBackend;
PaneProbeApp gApplication;

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<platform::Backend> desktop = platform::CreateGtkBackend();
  if (!desktop) return 3;
  platform::SetBackend(desktop.get());
  const CTN3PaneClassRegistration registration(kProbePane, ConstructPane<ProbePane>);
  const int result = RunProgram(argc, argv);
  platform::SetBackend(&gHeadlessBackend);
  return result;
}
