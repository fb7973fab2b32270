// A compiled layout of effects in a window of the gtk backend, for the
// smoke tests.
//
// Shows a main window of 240 x 160 whose backdrop holds the widget tree
// "Effects" of the layout tests/resources/layouts/effects.txt (whose
// compiled file TINTORA_EFFECTS_LAYOUT names), loaded by name through the
// widget factory: a grey surface with a shadowed card, a card in a yellow
// glow, a bevelled card, a pressed-in card, a black-to-white ramp and a
// yellow checker texture that the probe adds in code. It ends when its
// window is closed, or on its own after a while.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/app/App.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "framework/widgets/WidgetFactory.h"
#include "tests/platform/gtk/WidgetProbe.h"

namespace {

bool ReadLayout(tCMemFile& layout) {
  std::ifstream in(TINTORA_EFFECTS_LAYOUT, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty() || layout.Write(bytes.data(), static_cast<int>(bytes.size()))) return false;
  layout.SeekToStart();
  return true;
}

// Lit and unlit values in a checker of 2 x 2 pixels.
CImage8* Checker() {
  auto* checker = new CImage8(2, 2);
  CImNav8 nav(checker);
  nav.GetRow(0)[0] = nav.GetRow(1)[1] = 0;
  nav.GetRow(0)[1] = nav.GetRow(1)[0] = 255;
  return checker;
}

int RunWindow() {
  CApp app;
  tCMemFile layout;
  if (!ReadLayout(layout)) {
    std::fputs("no layout\n", stderr);
    return 3;
  }
  auto* backdrop = new CBackdrop();
  if (app.CreateMainWindowSized(backdrop, -1, 240, 160, "gtk effects probe", 1)) return 3;
  CWidget* effects = CreateWidgetByName(u"Effects", &layout);
  CWidget* textured = effects ? effects->FindChildByName(u"Textured") : nullptr;
  if (!textured) {
    std::fputs("the layout did not load\n", stderr);
    return 3;
  }
  auto* texture = new CWidgetEffectTexture();
  texture->SetImage(Checker(), 0);
  textured->SetContentEffect(texture, 0, 0);
  backdrop->AddChild(effects, 0);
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
