// The program's own run with a painted layer: the Edit keys copy it to the
// clipboard, paste it back as a second layer and, with everything
// selected, clear the selected paint.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "paint/Layer.h"
#include "paint/layers/LayerClipboard.h"
#include "platform/VirtualKeys.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// One step every few ticks: paint a cell into the current layer, then
// press Ctrl+C, Ctrl+V, B (another tool keeps the pasted layer where it
// is), Ctrl+A and Delete at the main window, noting the layer count after
// the paste and the painted cell at the end; then quit.
class EditKeysApp : public CDWKApp {
 public:
  explicit EditKeysApp(platform::headless::HeadlessBackend& keys) : keys(keys) {}
  int TickHook() override {
    TickDemand().RequestTick();
    using namespace platform;
    auto* backbone = dynamic_cast<CDWKBackbone*>(tCCmdTarget::GetBackboneTarget());
    CCanvas* canvas = backbone ? backbone->GetCanvas() : nullptr;
    if (!canvas) return CDWKApp::TickHook();
    CLayerManager& stack = *canvas->GetLayerManager();
    const WindowHandle window = GetMainWindow()->GetHandle();
    const auto chord = [&](int key, bool control) {
      if (control) keys.InjectKey(window, kKeyControl, true);
      keys.InjectKey(window, key, true);
      keys.InjectKey(window, key, false);
      if (control) keys.InjectKey(window, kKeyControl, false);
    };
    switch (step++) {
      case 0: {
        auto* layer = dynamic_cast<CLayer*>(stack.GetCurrentLayer());
        if (layer) PutCell(*layer->GetPaintCellMap(), 20, 30, {0xFF2040C0u, 500, 0, 0});
        break;
      }
      case 1: chord('C', true); break;
      case 4: chord('V', true); break;
      // The pencil's key ends the moving of the pasted layer.
      case 6: chord('B', false); break;
      case 8: chord('A', true); break;
      case 12: chord(kKeyDelete, false); break;
      default: break;
    }
    if (step == 8) layersAfterPaste = stack.GetLayerCount();
    if (step == 16) {
      auto* layer = dynamic_cast<CLayer*>(stack.GetCurrentLayer());
      const CPaintCell* cell = layer ? CellAt(*layer->GetPaintCellMap(), 20, 30) : nullptr;
      clearedAfterDelete = !cell || cell->IsEmpty();
      QuitWithoutSaving(*this);
    }
    return CDWKApp::TickHook();
  }
  platform::headless::HeadlessBackend& keys;
  int step = 0;
  int layersAfterPaste = 0;
  bool clearedAfterDelete = false;
};

using ClipboardRunTest = ProgramRunTest<platform::headless::HeadlessPlatform::kSystemClock>;

TEST_F(ClipboardRunTest, TheEditKeysCopyPasteAndClearTheCurrentLayer) {
  EditKeysApp app(headless.GetBackend());
  EXPECT_EQ(Run(app), 0);
  const auto formats = headless.GetClipboard().GetFormats();
  EXPECT_EQ(formats.count(kLayerClipboardFormat), 1u);
  EXPECT_EQ(formats.count(platform::kClipboardPng), 1u);
  EXPECT_EQ(formats.count(platform::kClipboardTiff), 1u);
  EXPECT_EQ(app.layersAfterPaste, 2);
  EXPECT_TRUE(app.clearedAfterDelete);
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
}

// A PNG file cut short after its header, as a transfer that broke off
// leaves it.
std::vector<uint8_t> CutShortPng() {
  return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
          0,    0,   0,   64,  0,    0,    0,    64,   8, 6, 0, 0,  0};
}

// Ctrl+V on a clipboard whose picture cannot be read, then quits, noting
// the layer count after the paste.
class FailedPasteApp : public CDWKApp {
 public:
  explicit FailedPasteApp(platform::headless::HeadlessPlatform& headless) : headless(headless) {}
  int TickHook() override {
    TickDemand().RequestTick();
    using namespace platform;
    auto* backbone = dynamic_cast<CDWKBackbone*>(tCCmdTarget::GetBackboneTarget());
    CCanvas* canvas = backbone ? backbone->GetCanvas() : nullptr;
    if (!canvas) return CDWKApp::TickHook();
    const WindowHandle window = GetMainWindow()->GetHandle();
    switch (step++) {
      case 1: {
        platform::ClipboardBackend& clipboard = headless.GetClipboard();
        const std::vector<uint8_t> png = CutShortPng();
        clipboard.Open(0);
        clipboard.Empty();
        clipboard.SetData(kClipboardPng, png.data(), png.size());
        clipboard.Close();
        headless.GetBackend().InjectKey(window, kKeyControl, true);
        headless.GetBackend().InjectKey(window, 'V', true);
        headless.GetBackend().InjectKey(window, 'V', false);
        headless.GetBackend().InjectKey(window, kKeyControl, false);
        break;
      }
      case 6:
        layersAfterPaste = canvas->GetLayerManager()->GetLayerCount();
        QuitWithoutSaving(*this);
        break;
      default: break;
    }
    return CDWKApp::TickHook();
  }
  platform::headless::HeadlessPlatform& headless;
  int step = 0;
  int layersAfterPaste = 0;
};

// A paste that fails says so, once, and adds no layer.
TEST_F(ClipboardRunTest, AFailedPasteIsShown) {
  constexpr int kPasteFailedString = static_cast<int>(3000001250u);
  FailedPasteApp app(headless);
  EXPECT_EQ(Run(app, {{kPasteFailedString, u"Nothing pasted."}}), 0);
  EXPECT_EQ(app.layersAfterPaste, 1);
  const auto asked = headless.GetMessageBoxes().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(u"Nothing pasted."), std::u16string::npos);
}

}  // namespace
