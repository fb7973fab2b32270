// The program itself, run on the headless display: the colour adjustment
// and the blur dialog, opened by their commands over a painted layer, are
// closed by a key pressed in the window they show in, as the painter
// presses it there. Return applies the adjustment as OK does, with an
// undo step and the painting marked changed, so that quitting asks to
// save it; Escape closes without either and leaves the layer's cells.
// So too after a value typed into a slider and committed with Return, which
// takes the focus from the dialog's window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/app/CurrentLayerCells.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/dialogs/BlurDlg.h"
#include "ui/dialogs/ContrastDlg.h"
#include "ui/kit/BlockSlider.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kShowColourAdjustment = 0xB2DFA0A2u;
constexpr uint32_t kShowBlur = 0xB2DFA0A1u;
constexpr int kTickLimit = 400;

// With a slider, a value is typed into it and committed with Return
// before the key.
struct SDialogKeyCase {
  const char* name;
  uint32_t command;
  int paneId;
  int key;
  bool applies;
  int slider = 0;
};

class DialogKeyApp : public CDWKApp {
 public:
  DialogKeyApp(platform::headless::HeadlessPlatform& headless, const SDialogKeyCase& keyCase)
      : m_headless(headless), m_case(keyCase) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (++ticks >= kTickLimit) RequestQuit();
    if (!ScriptedInputSettled(m_headless.GetBackend())) return result;
    CTN3Pane* dialog = GetUIManager()->FindPane(m_case.paneId, nullptr, 0, nullptr);
    switch (phase) {
      case 0:
        PaintBand();
        original = CurrentLayerCellBytes(Canvas());
        GetUIManager()->ExecuteCommand(m_case.command, {}, this);
        phase = 1;
        break;
      case 1:
        if (!dialog || !dialog->IsShown() || dialog->GetTransition()) break;
        shown = true;
        title = TitleOf(*dialog);
        if (m_case.slider) {
          TypeIntoSlider(*dialog);
          phase = 2;
        } else {
          PressKey(DialogWindow(*dialog)->GetHandle(), m_case.key);
          phase = 3;
        }
        break;
      case 2:
        if (++waited < 5) break;
        PressKey(DialogWindow(*dialog)->GetHandle(), m_case.key);
        waited = 0;
        phase = 3;
        break;
      case 3:
        if (dialog && (dialog->IsShown() || dialog->GetTransition()) && ++waited < 50) break;
        closed = !dialog || !dialog->IsShown();
        QueryBackbone(CDWKBackbone::kMessageCanUndo, this, PayloadOf(&canUndo));
        QueryBackbone(CDWKBackbone::kMessageModifiedFlag, this, PayloadOf(&modified));
        after = CurrentLayerCellBytes(Canvas());
        panesCleared = GetUIManager()->GetPanelStateManager().GetClearCanvas();
        phase = 4;
        QuitWithoutSaving(*this);
        break;
    }
    return result;
  }

  int ticks = 0;
  int phase = 0;
  int waited = 0;
  bool shown = false;
  bool closed = false;
  int32_t canUndo = -1;
  int32_t modified = -1;
  int panesCleared = -1;
  std::u16string title;
  std::vector<unsigned char> original, after;

 private:
  static std::u16string TitleOf(const CTN3Pane& dialog) {
    CImWidget* grip = dialog.GetGrip();
    auto* text = grip ? dynamic_cast<CTxWidget*>(grip->FindChildById(CTN3Pane::kTitleTextId))
                      : nullptr;
    return text ? std::u16string(text->GetText().View()) : std::u16string();
  }
  CCanvas* Canvas() { return GetBackbone()->GetCanvas(); }
  // In the window the dialog shows in, and with its character, as the
  // keyboard gives Return and Escape.
  void PressKey(platform::WindowHandle window, int key) {
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    backend.InjectKey(window, key, true);
    backend.InjectChar(window, static_cast<char16_t>(key));
    backend.InjectKey(window, key, false);
  }
  // As a click on the slider's value starts the typing.
  void TypeIntoSlider(CTN3Pane& dialog) {
    auto* adjustment = dynamic_cast<CAdjustmentDlgBase*>(&dialog);
    auto* slider = adjustment
                       ? dynamic_cast<CTN3BlockSlider*>(adjustment->FindControl(m_case.slider))
                       : nullptr;
    if (!slider || slider->StartTyping(1)) return;
    const platform::WindowHandle window = DialogWindow(dialog)->GetHandle();
    for (const char16_t digit : std::u16string_view(u"30"))
      m_headless.GetBackend().InjectChar(window, digit);
    PressKey(window, platform::kKeyReturn);
  }
  CWinWindow* DialogWindow(const CTN3Pane& dialog) {
    if (auto* floating = dynamic_cast<CWinWindow*>(dialog.GetFloatingWindow())) return floating;
    return GetMainWindow();
  }

  // A band of red paint with hard edges, which the blur softens.
  void PaintBand() {
    CCanvas* canvas = Canvas();
    auto* layer = dynamic_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    if (!layer) return;
    const int w = canvas->GetWidth();
    const int h = canvas->GetHeight();
    for (int y = h / 3; y < h * 2 / 3; ++y)
      for (int x = w / 4; x < w * 3 / 4; ++x)
        PutCell(*layer->GetPaintCellMap(), x, y, {0xFFE01010u, 200, 0, 0});
    canvas->MarkDirtyRect(0, 0, w, h);
    canvas->RenderAndInvalidate({0, 0, w, h}, 1);
  }

  platform::headless::HeadlessPlatform& m_headless;
  const SDialogKeyCase m_case;
};

class AdjustmentDialogKeysRun
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>,
      public ::testing::WithParamInterface<SDialogKeyCase> {};

TEST_P(AdjustmentDialogKeysRun, ReturnAppliesAndChangesThePaintingEscapeCancels) {
  const SDialogKeyCase& keyCase = GetParam();
  DialogKeyApp app(headless, keyCase);
  ASSERT_EQ(Run(app), 0);
  ASSERT_TRUE(app.shown) << "the command showed no dialog";
  ASSERT_EQ(app.phase, 4) << "the run ended before the key was taken";
  EXPECT_TRUE(app.closed) << "the key left the dialog open";
  EXPECT_EQ(app.canUndo, keyCase.applies ? 1 : 0);
  EXPECT_EQ(app.modified, keyCase.applies ? 1 : 0) << "whether the painting counts as changed";
  EXPECT_EQ(app.panesCleared, 0) << "the key reached the main window and hid the panes";
  ASSERT_FALSE(app.original.empty());
  if (!keyCase.applies) { EXPECT_EQ(app.after, app.original) << "Escape changed the layer"; }
}

// Each dialog's title bar reads as the command that showed it.
TEST_P(AdjustmentDialogKeysRun, TheDialogIsTitledAsItsCommand) {
  const SDialogKeyCase& keyCase = GetParam();
  DialogKeyApp app(headless, keyCase);
  ASSERT_EQ(Run(app, {{static_cast<int>(kShowColourAdjustment), u"Adjust the colour"},
                      {static_cast<int>(kShowBlur), u"Blur the layer"}}),
            0);
  ASSERT_TRUE(app.shown);
  EXPECT_EQ(app.title, keyCase.command == kShowBlur ? u"Blur the layer" : u"Adjust the colour");
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, AdjustmentDialogKeysRun,
    ::testing::Values(
        SDialogKeyCase{"ColourAdjustmentReturn", kShowColourAdjustment, CContrastDlg::kPaneId,
                       platform::kKeyReturn, true},
        SDialogKeyCase{"ColourAdjustmentEscape", kShowColourAdjustment, CContrastDlg::kPaneId,
                       platform::kKeyEscape, false},
        SDialogKeyCase{"BlurReturn", kShowBlur, CBlurDlg::kPaneId, platform::kKeyReturn, true},
        SDialogKeyCase{"BlurEscape", kShowBlur, CBlurDlg::kPaneId, platform::kKeyEscape, false},
        SDialogKeyCase{"ColourAdjustmentTypedThenReturn", kShowColourAdjustment,
                       CContrastDlg::kPaneId, platform::kKeyReturn, true,
                       CContrastDlg::kBrightnessSlider},
        SDialogKeyCase{"BlurTypedThenEscape", kShowBlur, CBlurDlg::kPaneId, platform::kKeyEscape,
                       false, CBlurDlg::kRadiusSlider}),
    [](const ::testing::TestParamInfo<SDialogKeyCase>& info) { return info.param.name; });

}  // namespace
