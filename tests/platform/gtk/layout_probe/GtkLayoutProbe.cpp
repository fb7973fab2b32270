// A compiled layout in a window of the gtk backend, for the smoke tests.
//
// Shows a main window of 240 x 160 whose backdrop holds the widget tree
// "Panels" of the layout tests/resources/layouts/panels.txt (whose compiled
// file TINTORA_PANELS_LAYOUT names), loaded by name through the widget
// factory: a dark blue panel with a red header across its top, a half
// transparent green pane, a yellow ring at (140, 50) and a cyan square in
// the bottom right corner. It ends when its window is closed, or on its own
// after a while.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/app/App.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetFactory.h"
#include "tests/platform/gtk/WidgetProbe.h"

namespace {

bool ReadLayout(tCMemFile& layout) {
  std::ifstream in(TINTORA_PANELS_LAYOUT, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty() || layout.Write(bytes.data(), static_cast<int>(bytes.size()))) return false;
  layout.SeekToStart();
  return true;
}

int RunWindow() {
  CApp app;
  tCMemFile layout;
  if (!ReadLayout(layout)) {
    std::fputs("no layout\n", stderr);
    return 3;
  }
  auto* backdrop = new CBackdrop();
  if (app.CreateMainWindowSized(backdrop, -1, 240, 160, "gtk layout probe", 1)) return 3;
  CWidget* panels = CreateWidgetByName(u"Panels", &layout);
  if (!panels) {
    std::fputs("the layout did not load\n", stderr);
    return 3;
  }
  backdrop->AddChild(panels, 0);
  backdrop->SetReady();
  backdrop->Present();
  return tintora_test::ShowMainWindowUntilClosed();
}

}  // namespace

int main() {
  return tintora_test::RunOnGtkBackend([] {
    if (BuildCodecTables()) return 3;
    const int code = RunWindow();
    FreeCodecTables();
    return code;
  });
}
