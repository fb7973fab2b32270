// The press loop of the controls in a window of the gtk backend, for the
// smoke tests.
//
// Shows a main window of 240 x 160 whose backdrop holds a green panel in
// its middle. A left press on the panel runs the press loop: "held" is
// written once the loop runs, and when it ends "released over", "released
// outside" (the release came away from the panel) or "lost" (the release
// will not come). It ends when its window is closed, or on its own after a
// while so that a lost test cannot leave it running.
#include <cstdio>

#include "framework/app/App.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "tests/platform/gtk/WidgetProbe.h"
#include "ui/kit/ModalPointerLoop.h"

namespace {

void Say(const char* text) {
  std::puts(text);
  std::fflush(stdout);
}

int Fill(intptr_t, CWidget*, const tCRect& rect, CImage* target, int) {
  CImNav nav(target, &rect);
  if (nav.IsValid()) nav.Fill(0xFF20C040u);
  return 0;
}

int SayHeldOnce(intptr_t said, CWidget*) {
  bool& once = *reinterpret_cast<bool*>(said);
  if (!once) Say("held");
  once = true;
  return 0;
}

int RunPressLoop(intptr_t, CWidget* widget, CWidget** handled, tCPoint) {
  *handled = widget;
  auto* backdrop = static_cast<CBackdrop*>(widget->GetBackdrop());
  bool said = false;
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(
      widget, CModalPointerLoop::kLeftButton, SayHeldOnce, reinterpret_cast<intptr_t>(&said));
  if (!end.released)
    Say("lost");
  else
    Say(backdrop->GetHoverWidget() == widget ? "released over" : "released outside");
  return end.result;
}

int RunWindow() {
  CApp app;
  auto* backdrop = new CBackdrop();
  if (app.CreateMainWindowSized(backdrop, -1, 240, 160, "gtk press probe", 1)) return 3;
  backdrop->SetHoverTracking(1);
  auto* panel = new CWidget();
  panel->SetPosition(90, 40, 0);
  panel->SetSize(60, 80, 0);
  panel->SetVisible(1, 0);
  panel->SetHitTestable(1);
  panel->SetDrawHandler(Fill, 0);
  backdrop->AddChild(panel, 0);
  panel->SetLeftDownHandler(RunPressLoop, 0)->EnableEvents(kEventLeftButton, 0);
  backdrop->SetReady();
  backdrop->Present();
  return tintora_test::ShowMainWindowUntilClosed();
}

}  // namespace

int main() { return tintora_test::RunOnGtkBackend(RunWindow); }
