// A window whose look comes from its compiled backdrop record, for the
// smoke tests.
//
// Shows a main window of 120 x 80 whose backdrop is the record "Window" of
// tests/resources/layouts/window.txt (whose compiled file
// TINTORA_WINDOW_LAYOUT names): a tiled image under a gradient that darkens
// it toward the right edge, and a green badge at (40, 30) painted through
// an 8-bit mask whose left half is white. It ends when its window is
// closed, or on its own after a while.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/app/App.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/Backdrop.h"
#include "tests/platform/gtk/WidgetProbe.h"

namespace {

bool ReadLayout(tCMemFile& layout) {
  std::ifstream in(TINTORA_WINDOW_LAYOUT, std::ios::binary);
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
  CBackdrop* backdrop = CBackdrop::CreateFromResource(u"Window", &layout, nullptr);
  if (!backdrop) {
    std::fputs("the backdrop did not load\n", stderr);
    return 3;
  }
  if (app.CreateMainWindowSized(backdrop, -1, 120, 80, "gtk backdrop probe", 1)) return 3;
  backdrop->SetReady();
  backdrop->Invalidate(0);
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
