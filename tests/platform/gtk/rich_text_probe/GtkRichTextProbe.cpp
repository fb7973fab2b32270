// A rich-text widget in a window of the gtk backend, for the smoke tests.
//
// Shows a main window of 240 x 160 whose backdrop holds one rich-text
// widget of 220 x 140 at (10, 10), white, holding the focus, writing in
// the installed "DejaVu Sans" at 16 pixels. It ends when its window is
// closed, or on its own after a while.
#include <cstdio>

#include "framework/app/App.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "framework/widgets/Backdrop.h"
#include "tests/platform/gtk/WidgetProbe.h"

namespace {

int RunWindow() {
  CApp app;
  auto* backdrop = new CBackdrop();
  if (app.CreateMainWindowSized(backdrop, -1, 240, 160, "gtk rich text probe", 1)) return 3;
  auto* widget = new CRichTextWidget();
  widget->GetRichText().SetDefaultFontFace(u"DejaVu Sans");
  backdrop->AddChild(widget, 0);
  widget->SetPosition(10, 10, 0);
  widget->SetSize(220, 140, 0);
  widget->SetColour(0xFFFFFFFFu, 0);
  widget->SetVisible(1, 0);
  widget->TakeFocus(0);
  backdrop->SetReady();
  backdrop->Present();
  return tintora_test::ShowMainWindowUntilClosed();
}

}  // namespace

int main() {
  return tintora_test::RunOnGtkBackend([] {
    InitFontLibrary();
    const int code = RunWindow();
    DoneFontLibrary();
    return code;
  });
}
