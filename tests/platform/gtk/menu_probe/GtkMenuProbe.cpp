// The program itself opening its menus, for the smoke tests.
//
// Runs the painting program's application object on the gtk backend, with
// its resources from the folder TINTORA_HOME names, and writes "ready" on
// its first tick and "layers N" whenever the painting's layer count
// changes. The key M opens the layer menu (description 100001) at the
// pointer through the interface's menu manager, as the menu bar pod will,
// and writes "menu shown". The key F opens the pane of pane_probe/pane.txt
// (compiled into the file TINTORA_PANE_LAYOUT names) floating in its own
// window, and writes "title at X Y", the screen point of the middle of its
// title bar, once it is shown; "docked" follows when it docks. It ends
// when its window is closed.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "app/DWKApp.h"
#include "framework/app/ProgramEntry.h"
#include "framework/app/TickDemand.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/WidgetFactory.h"
#include "framework/widgets/XFormWidget.h"
#include "paint/layers/LayerMessages.h"
#include "platform/Backend.h"
#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kProbePane = 7100;
constexpr int32_t kLayerMenu = 100001;

void Say(const std::string& text) {
  std::puts(text.c_str());
  std::fflush(stdout);
}

class ProbePane : public CTN3Pane {
 public:
  ProbePane() : CTN3Pane(kProbePane) {}

  CWidget* CreateContent() override {
    std::ifstream in(TINTORA_PANE_LAYOUT, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    tCMemFile layout;
    if (bytes.empty() || layout.Write(bytes.data(), static_cast<int>(bytes.size()))) return nullptr;
    layout.SeekToStart();
    return CreateWidgetByName(u"Probe pane", &layout);
  }
  int HandleFrameMenu(int menu, int item) override { return CTN3Pane::HandleFrameMenu(menu, item); }
  void OnDocked(tCCmdTarget*, CWidget*) override { Say("docked"); }
};

class MenuProbeApp : public CDWKApp {
 public:
  int HookMessage(const platform::Message* message) override {
    if (message->message == platform::kMessageKeyDown) {
      if (message->wParam == 'M') m_menuAsked = true;
      if (message->wParam == 'F') m_paneAsked = true;
    }
    return CDWKApp::HookMessage(message);
  }
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    if (!m_ready) {
      Say("ready");
      m_ready = true;
    }
    int32_t layers = 0;
    QueryBackbone(layer_message::kLayerCount, this, PayloadOf(&layers));
    if (layers != m_layers) {
      m_layers = layers;
      Say("layers " + std::to_string(layers));
    }
    if (m_menuAsked) {
      m_menuAsked = false;
      OpenLayerMenu();
    }
    if (m_paneAsked) ShowFloatingPane();
    return result;
  }

 private:
  void OpenLayerMenu() {
    CTN3UIManager* manager = GetUIManager();
    CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
    if (!menus) return Say("no menu manager");
    CTN3MenuInfo request;
    request.descriptionId = kLayerMenu;
    menus->ShowPopupMenu(&request, manager);
    Say("menu shown");
  }
  void ShowFloatingPane() {
    if (!m_pane) {
      m_pane = GetUIManager()->FindPane(kProbePane, nullptr, 1, nullptr);
      if (!m_pane) {
        m_paneAsked = false;
        return Say("no pane");
      }
      m_pane->SetTitle(u"Menu probe pane", 0);
      m_pane->Open(1, 1, 0, 0, nullptr);
    }
    TickDemand().RequestTick();
    if (!m_pane->IsShown() || m_pane->GetTransition() || !m_pane->GetFrame()) return;
    CWidget* title = m_pane->GetFrame()->FindChildById(CTN3Pane::kTitleTextId);
    CWidget* titleBar = title ? title->GetParent() : nullptr;
    if (!titleBar) return;
    tCPoint middle(titleBar->GetWidth() / 2, titleBar->GetHeight() / 2);
    titleBar->LocalToRootPoint(middle);
    Say("title at " + std::to_string(middle.x) + " " + std::to_string(middle.y));
    m_paneAsked = false;
  }

  CTN3Pane* m_pane = nullptr;
  int32_t m_layers = -1;
  bool m_ready = false;
  bool m_menuAsked = false;
  bool m_paneAsked = false;
};

// Built before the application object and gone after it, as the program's
// own main keeps them.
platform::headless::HeadlessBackend gHeadlessBackend;
MenuProbeApp gApplication;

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
