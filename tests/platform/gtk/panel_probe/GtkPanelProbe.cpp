// Self-drawn panels in a window of the gtk backend, for the smoke tests.
//
// Shows a main window of 320 x 200 whose backdrop holds the panels of a
// compiled layout (panel_probe/panels.txt, whose file TINTORA_PANEL_LAYOUT
// names): a card at (20, 20) of 180 x 120 with a title bar 22 high and a
// shadow under it, a grid frame at (220, 20) with lines every 16 pixels, a
// pill at (220, 120), a tab at (20, 160) rounded at its top corners and a
// glow at (160, 158). It ends when its window is closed, or on its own after
// a while.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/app/App.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/FrameWidget.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/ShadWidget.h"
#include "tests/platform/gtk/WidgetProbe.h"

namespace {

constexpr int kGridSide = 81;
constexpr int kGridStep = 16;

bool ReadLayout(tCMemFile& layout) {
  std::ifstream in(TINTORA_PANEL_LAYOUT, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty() || layout.Write(bytes.data(), static_cast<int>(bytes.size()))) return false;
  layout.SeekToStart();
  return true;
}

template <class Widget>
Widget* Add(CBackdrop* backdrop, const char16_t* name, tCMemFile& layout) {
  Widget* widget = Widget::CreateFromResourceName(name, &layout, nullptr);
  if (!widget) {
    std::fprintf(stderr, "panel %s did not load\n", tCString(name).ToNarrow().c_str());
    return nullptr;
  }
  backdrop->AddChild(widget, 0);
  return widget;
}

int RunWindow() {
  CApp app;
  tCMemFile layout;
  if (!ReadLayout(layout)) {
    std::fputs("no panel layout\n", stderr);
    return 3;
  }
  auto* backdrop = new CBackdrop();
  if (app.CreateMainWindowSized(backdrop, -1, 320, 200, "gtk panel probe", 1)) return 3;
  // Back to front: each one added lies in front of the ones before.
  if (!Add<CShadWidget>(backdrop, u"CardShadow", layout) ||
      !Add<CRoRectWidget>(backdrop, u"Card", layout) ||
      !Add<CRoRectWidget>(backdrop, u"Pill", layout) ||
      !Add<CRoRectWidget>(backdrop, u"Tab", layout) || !Add<CShadWidget>(backdrop, u"Glow", layout))
    return 3;
  CFrameWidget* grid = Add<CFrameWidget>(backdrop, u"Grid", layout);
  if (!grid) return 3;
  for (int at = 0; at < kGridSide; at += kGridStep) {
    grid->AddFrameRect({at, 0, at + 1, kGridSide}, 0);
    grid->AddFrameRect({0, at, kGridSide, at + 1}, 0);
  }
  backdrop->SetReady();
  backdrop->Present();

  return tintora_test::ShowMainWindowUntilClosed();
}

}  // namespace

int main() { return tintora_test::RunOnGtkBackend(RunWindow); }
