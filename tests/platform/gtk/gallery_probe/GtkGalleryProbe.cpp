// The program itself showing the control gallery, for the smoke tests.
//
// Runs the painting program's application object on the gtk backend, with
// its resources from the folder TINTORA_HOME names (their system file
// holds the gallery's layout after the shipped records), and writes
// "ready" on its first tick. Its requests are files that appear in the
// folder TINTORA_PROBE_REQUESTS names: "gallery" opens the control
// gallery floating in its own window and writes, once it is shown,
// "<part> at X Y W H" for each control's part in screen pixels; "thumb"
// writes where the scroll bar's thumb is now; "checked" writes the values
// the last popup menu showed checked. Whatever a control
// reports to the gallery is written as "value <id> <number>". Each request
// file is removed when taken. It ends when its window is closed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/DWKApp.h"
#include "framework/app/ProgramEntry.h"
#include "framework/app/TickDemand.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/Backend.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/ui/kit/ControlGallery.h"
#include "ui/kit/DialWidget.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"

namespace {

void Say(const std::string& text) {
  std::puts(text.c_str());
  std::fflush(stdout);
}

// Whether the request file was there; it is taken away.
bool TakeRequest(const char* name) {
  const char* folder = std::getenv("TINTORA_PROBE_REQUESTS");
  std::error_code error;
  return folder && std::filesystem::remove(std::filesystem::path(folder) / name, error);
}

class ProbeGallery : public CControlGalleryPane {
 public:
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    const auto* control = dynamic_cast<CTN2Control*>(sender);
    if (code == 0xFF001039u && control && payload)
      Say("value " + std::to_string(control->GetControlId()) + " " +
          std::to_string(*PointerOf<float>(payload)));
    return CControlGalleryPane::OnControlEvent(code, sender, payload, set);
  }
};

// The widget's frame on the screen.
void SayPlace(const char* part, CWidget* widget) {
  if (!widget) return Say(std::string("no ") + part);
  tCPoint corner(0, 0);
  widget->LocalToRootPoint(corner);
  Say(std::string(part) + " at " + std::to_string(corner.x) + " " + std::to_string(corner.y) + " " +
      std::to_string(widget->GetWidth()) + " " + std::to_string(widget->GetHeight()));
}

class GalleryProbeApp : public CDWKApp {
 public:
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    // Requests are looked for on every tick.
    TickDemand().RequestTick();
    if (!m_ready) {
      Say("ready");
      m_ready = true;
    }
    if (TakeRequest("gallery")) m_galleryAsked = true;
    if (TakeRequest("checked")) SayChecked();
    if (TakeRequest("thumb")) SayThumb();
    if (m_galleryAsked) ShowGallery();
    return result;
  }

 private:
  void ShowGallery() {
    if (!m_pane) {
      m_pane = GetUIManager()->FindPane(CControlGalleryPane::kPaneId, nullptr, 1, nullptr);
      if (!m_pane) {
        m_galleryAsked = false;
        return Say("no gallery");
      }
      m_pane->Open(1, 1, 0, 0, nullptr);
    }
    if (!m_pane->IsShown() || m_pane->GetTransition() || !m_pane->GetFrame()) return;
    m_galleryAsked = false;
    auto* gallery = static_cast<CControlGalleryPane*>(m_pane);
    const auto widgetOf = [&](int id) {
      CTN2Control* control = gallery->FindControl(id);
      return control ? control->GetWidget() : nullptr;
    };
    SayPlace("list", m_pane->GetFrame()->FindChildById(CControlGalleryPane::kListViewId));
    SayPlace("scrollbar", widgetOf(CControlGalleryPane::kScrollBarId));
    SayPlace("toggle", widgetOf(CControlGalleryPane::kToggleId));
    SayPlace("type", widgetOf(CControlGalleryPane::kTypeId));
    CWidget* fontSize = widgetOf(CControlGalleryPane::kFontSizeId);
    SayPlace("fontarrow", fontSize ? fontSize->FindChildById(CTN3FontSize::kArrowId) : nullptr);
    SayPlace("slider", widgetOf(CControlGalleryPane::kSliderId));
    auto* dial = dynamic_cast<CTN3DialControl*>(gallery->FindControl(CControlGalleryPane::kDialId));
    SayPlace("dial", dial ? dial->GetDial() : nullptr);
    SayPlace("popup", widgetOf(CControlGalleryPane::kPopupListId));
  }
  void SayThumb() {
    auto* gallery = static_cast<CControlGalleryPane*>(m_pane);
    auto* bar =
        gallery
            ? dynamic_cast<CTN3ScrollBar*>(gallery->FindControl(CControlGalleryPane::kScrollBarId))
            : nullptr;
    SayPlace("thumb", bar ? bar->GetThumb() : nullptr);
  }
  void SayChecked() {
    CTN3MenuManager* menus = GetUIManager() ? GetUIManager()->GetMenuManager() : nullptr;
    if (!menus) return Say("no menu manager");
    std::string text = "checked";
    const tCArray<int>& checked = menus->GetKeptCheckedIds();
    for (int i = 0; i < checked.GetCount(); ++i) text += " " + std::to_string(checked[i]);
    Say(text);
  }

  CTN3Pane* m_pane = nullptr;
  bool m_ready = false;
  bool m_galleryAsked = false;
};

// Built before the application object and gone after it, as the program's
// own main keeps them.
platform::headless::HeadlessBackend gHeadlessBackend;
GalleryProbeApp gApplication;

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<platform::Backend> desktop = platform::CreateGtkBackend();
  if (!desktop) return 3;
  platform::SetBackend(desktop.get());
  const CTN3PaneClassRegistration registration(CControlGalleryPane::kPaneId,
                                               ConstructPane<ProbeGallery>);
  const int result = RunProgram(argc, argv);
  platform::SetBackend(&gHeadlessBackend);
  return result;
}
