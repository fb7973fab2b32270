// Text labels in a window of the gtk backend, for the smoke tests.
//
// Shows a main window of 320 x 200 whose backdrop holds the labels of a
// compiled layout (label_probe/labels.txt, whose file TINTORA_LABEL_LAYOUT
// names), white, in the embedded faces: a plain line at (10, 10), a bold
// one at (10, 40) beside a bold italic one at (170, 40), a right-aligned one
// in a box of 300 x 24 at (10, 70), a wrapped text in a box of 150 x 50 at
// (10, 100), an italic underlined line at (10, 160), an upside-down one at
// (170, 170) and two lines turned a quarter turn, clockwise at (255, 100)
// and counter-clockwise at (290, 100). The resources come from the folder
// TINTORA_HOME names. It ends when its window is closed, or on its own
// after a while.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/app/App.h"
#include "framework/base/MemFile.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/TextGamma.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/TxWidget.h"
#include "tests/platform/gtk/WidgetProbe.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

struct Placed {
  const char16_t* name;
  int orientation = CTxWidget::kOrientationNormal;
};

bool ReadLayout(tCMemFile& layout) {
  std::ifstream in(TINTORA_LABEL_LAYOUT, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty() || layout.Write(bytes.data(), static_cast<int>(bytes.size()))) return false;
  layout.SeekToStart();
  return true;
}

int RunWindow() {
  CApp app;
  if (app.InitResources()) {
    std::fputs("no resources\n", stderr);
    return 3;
  }
  tCMemFile layout;
  if (!ReadLayout(layout)) {
    std::fputs("no label layout\n", stderr);
    return 3;
  }
  auto* backdrop = new CBackdrop();
  if (app.CreateMainWindowSized(backdrop, -1, 320, 200, "gtk label probe", 1)) return 3;
  const Placed labels[] = {
      {u"Plain"}, {u"Bold"}, {u"BoldItalic"}, {u"Right"}, {u"Wrapped"}, {u"ItalicUnderlined"},
      {u"UpsideDown", CTxWidget::kOrientationUpsideDown},
      {u"Down", CTxWidget::kOrientationDown},
      {u"Turned", CTxWidget::kOrientationUp},
  };
  for (const Placed& placed : labels) {
    CTxWidget* label = CTxWidget::CreateFromResourceName(placed.name, &layout, nullptr);
    if (!label) {
      std::fprintf(stderr, "label %s did not load\n", tCString(placed.name).ToNarrow().c_str());
      return 3;
    }
    label->SetOrientation(placed.orientation, 1, 0);
    label->SetColour(kWhite, 0);
    backdrop->AddChild(label, 0);
  }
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
