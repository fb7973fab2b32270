// Text labels in a window of the gtk backend, for the smoke tests.
//
// Shows a main window of 320 x 200 whose backdrop holds white labels in
// the embedded faces, each given by its top left: a plain line at (10, 10),
// a bold one at (10, 40), a right-aligned one in a box of 300 x 24 at
// (10, 70), a wrapped text in a box of 150 x 50 at (10, 100), an italic
// underlined line at (10, 160), an upside-down one at (170, 170) and two
// lines turned a quarter turn, clockwise at (255, 100) and counter-clockwise
// at (290, 100). The resources come from the folder TINTORA_HOME names. It
// ends when its window is closed, or on its own after a while.
#include <cstdio>

#include "framework/app/App.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/TextGamma.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/TxWidget.h"
#include "tests/platform/gtk/WidgetProbe.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

struct Label {
  const char16_t* text;
  float x, y;
  int bold = 0;
  int italicUnderlined = 0;
  int justification = 0;
  int wrap = 0;
  int orientation = CTxWidget::kOrientationNormal;
  // A box of its own; 0 fits the label to its text.
  float width = 0, height = 0;
};

void AddLabel(CBackdrop* backdrop, const Label& given) {
  auto* label = new CTxWidget();
  label->SetFontName(u"Helvetica", 0, 0);
  label->SetPixelSize(16, 0, 0);
  label->SetColour(kWhite, 0);
  label->SetStyle(given.bold, given.italicUnderlined, given.italicUnderlined, 0, 0);
  label->SetJustification(given.justification, 0, 0);
  label->SetWrap(given.wrap, 0, 0);
  label->SetOrientation(given.orientation, 0, 0);
  if (given.width > 0) {
    label->SetFitToText(0);
    label->SetSize(given.width, given.height, 0);
  }
  label->SetPosition(given.x, given.y, 0);
  label->SetVisible(1, 0);
  label->SetText(given.text, 1, 0);
  backdrop->AddChild(label, 0);
}

int RunWindow() {
  CApp app;
  if (app.InitResources()) {
    std::fputs("no resources\n", stderr);
    return 3;
  }
  auto* backdrop = new CBackdrop();
  if (app.CreateMainWindowSized(backdrop, -1, 320, 200, "gtk label probe", 1)) return 3;
  const Label labels[] = {
      {.text = u"Tintora \u00C4\u00D6\u00DC 0123", .x = 10, .y = 10},
      {.text = u"Bold Label", .x = 10, .y = 40, .bold = 1},
      {.text = u"Right side", .x = 10, .y = 70, .justification = 1, .width = 300, .height = 24},
      {.text = u"A longer text that wraps onto lines", .x = 10, .y = 100, .wrap = 1,
       .width = 150, .height = 50},
      {.text = u"Italic underlined", .x = 10, .y = 160, .italicUnderlined = 1},
      {.text = u"Upside down", .x = 170, .y = 170, .orientation = CTxWidget::kOrientationUpsideDown},
      {.text = u"Down", .x = 255, .y = 100, .orientation = CTxWidget::kOrientationDown},
      {.text = u"Turned", .x = 290, .y = 100, .orientation = CTxWidget::kOrientationUp},
  };
  for (const Label& label : labels) AddLabel(backdrop, label);
  backdrop->SetReady();
  backdrop->Present();

  return tintora_test::ShowMainWindowUntilClosed();
}

}  // namespace

int main() {
  return tintora_test::RunOnGtkBackend([] {
    // As the program's application object does at its start and end.
    InitFontLibrary();
    BuildGammaTables(1.0f);
    const int code = RunWindow();
    DoneFontLibrary();
    return code;
  });
}
