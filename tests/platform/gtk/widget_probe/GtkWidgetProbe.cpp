// A widget tree in a window of the gtk backend, for the smoke tests.
//
// Shows a main window of 240 x 160 whose backdrop holds three panels (red,
// green, blue) on its background. A click on the green panel turns it
// yellow, repainting and presenting that panel alone, and writes "clicked"
// to standard output. It ends when its window is closed, or on its own
// after a while so that a lost test cannot leave it running.
//
// With the argument "layered" the window is layered and its background is
// half transparent red, which reaches the window premultiplied: a display
// without a compositor shows it as dark red.
//
// With the argument "pane" the backdrop holds a floating pane instead: 120 x
// 80 of content (a red and a blue half, a white bar across) in a transform
// widget turned a tenth of a turn clockwise, centred on the window; with
// "shadowed" after it, the pane casts a soft black shadow down and right.
#include <cstdio>
#include <cstring>

#include "framework/app/App.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetEffectShadow.h"
#include "framework/widgets/XFormWidget.h"
#include "tests/platform/gtk/WidgetProbe.h"

namespace {

constexpr PixelARGB kYellow = 0xFFE0E020;

int Fill(intptr_t, CWidget* widget, const tCRect& rect, CImage* target, int) {
  CImNav nav(target, &rect);
  if (nav.IsValid()) nav.Fill(static_cast<PixelARGB>(widget->GetUserValue(0)));
  return 0;
}

int TurnYellow(intptr_t, CWidget* widget, CWidget** handled, tCPoint) {
  widget->SetUserValue(0, static_cast<int32_t>(kYellow));
  // A plain widget repaints only its children by itself; this one draws.
  widget->InvalidateRect({0, 0, widget->GetWidth(), widget->GetHeight()}, 1);
  *handled = widget;
  std::puts("clicked");
  std::fflush(stdout);
  return 0;
}

CWidget* AddPanel(CBackdrop* backdrop, int x, PixelARGB colour) {
  auto* panel = new CWidget();
  panel->SetPosition(static_cast<float>(x), 40, 0);
  panel->SetSize(60, 80, 0);
  panel->SetVisible(1, 0);
  panel->SetHitTestable(1);
  panel->SetUserValue(0, static_cast<int32_t>(colour));
  panel->SetDrawHandler(Fill, 0);
  backdrop->AddChild(panel, 0);
  return panel;
}

CWidget* AddContent(CWidget* parent, const tCRect& frame, PixelARGB colour) {
  auto* panel = new CWidget();
  panel->SetPosition(static_cast<float>(frame.left), static_cast<float>(frame.top), 0);
  panel->SetSize(static_cast<float>(frame.right - frame.left),
                 static_cast<float>(frame.bottom - frame.top), 0);
  panel->SetVisible(1, 0);
  panel->SetUserValue(0, static_cast<int32_t>(colour));
  panel->SetDrawHandler(Fill, 0);
  parent->AddChild(panel, 0);
  return panel;
}

int RunPane(bool shadowed) {
  CApp app;
  auto* backdrop = new CBackdrop();
  if (app.CreateMainWindowSized(backdrop, -1, 240, 160, "gtk widget probe", 1)) return 3;
  auto* pane = new CXFormWidget();
  pane->SetVisible(1, 0);
  backdrop->AddChild(pane, 0);
  pane->SetContentSizeDefault(120, 80, 0);
  AddContent(pane, {0, 0, 60, 80}, 0xFFC02020);
  AddContent(pane, {60, 0, 120, 80}, 0xFF2040C0);
  AddContent(pane, {0, 35, 120, 45}, 0xFFFFFFFF);
  pane->SetCentre({120, 80}, 0, 0);
  if (shadowed) {
    auto* shadow = new CWidgetEffectShadow();
    shadow->SetOffset({10, 10}, 0);
    shadow->SetBlurRadius(6.0f, 0);
    pane->SetUnderEffect(shadow, 0, 0);
  }
  pane->SetRotation(0.1f, 0, 1, 0);
  backdrop->SetReady();
  pane->Present();
  backdrop->Present();
  return tintora_test::ShowMainWindowUntilClosed();
}

int RunWindow(bool layered) {
  CApp app;
  auto* backdrop = new CBackdrop();
  if (app.CreateMainWindowSized(backdrop, -1, 240, 160, "gtk widget probe", 1)) return 3;
  if (layered) {
    backdrop->SetLayered(1);
    backdrop->SetBackground(0x80FF0000u);
  }
  AddPanel(backdrop, 10, 0xFFC02020);
  CWidget* green = AddPanel(backdrop, 90, 0xFF20C040);
  AddPanel(backdrop, 170, 0xFF2040C0);
  green->SetLeftDownHandler(TurnYellow, 0)->EnableEvents(kEventLeftButton, 0);
  backdrop->SetReady();
  backdrop->Present();

  return tintora_test::ShowMainWindowUntilClosed();
}

}  // namespace

int main(int argc, char** argv) {
  const bool layered = argc > 1 && std::strcmp(argv[1], "layered") == 0;
  if (argc > 1 && std::strcmp(argv[1], "pane") == 0) {
    const bool shadowed = argc > 2 && std::strcmp(argv[2], "shadowed") == 0;
    return tintora_test::RunOnGtkBackend([shadowed] { return RunPane(shadowed); });
  }
  return tintora_test::RunOnGtkBackend([layered] { return RunWindow(layered); });
}
