// The layer pane's menu of a layer holding one sticker, in the program on
// the headless display: its opacity entry asks for the sticker's opacity
// with the sticker manager's prompt, and the typed answer is the sticker's.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/app/TickDemand.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/dialogs/FloatingStickerSheet.h"
#include "ui/kit/ControlPane.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/StringPrompt.h"
#include "ui/kit/TextEdit.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/LayerPane.h"

namespace {

// Runs the program with an app whose tick hook plays the user: it places a sticker on tick 2,
// chooses the opacity entry on tick 4, types the answer on tick 6 and reads the result on tick 8.
// The steps share the layer, its index and the prompt, which an earlier step leaves in fields for
// a later one. A step that lacks what it needs returns early, and the test learns of it from
// fields still at their starting values.
constexpr int kEnter = 13;
constexpr int kKindCell = 3;
constexpr int kOpacityEntry = static_cast<int>(3000000551u);

class StickerMenuApp : public CDWKApp {
 public:
  int TickHook() override {
    // The steps are counted in ticks, so each tick asks for the next one to keep the count going.
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    // Steps fall on even ticks and run after the base class's tick, so two base ticks pass between
    // them: those of ticks 3 and 4 lie between placing the sticker and opening its menu.
    if (ticks == 2) PlaceOneSticker();
    if (ticks == 4) ChooseOpacity();
    if (ticks == 6) Answer();
    // Without a layer holding exactly one sticker, opacity stays at -1, which no assertion
    // mistakes for an answer.
    if (ticks == 8 && layer && layer->GetStickerCount() == 1)
      opacity = layer->GetStickerParams(0)->opacity;
    if (ticks >= 8 && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  void PlaceOneSticker() {
    CStickerManager* stickers = GetBackbone()->GetStickerManager();
    CTN3UIManager* ui = GetUIManager();
    if (!stickers || !ui || stickers->GetLibrarySheetCount() == 0) return;
    // The same 16 bytes open the sheet and then find it, so the sheet found is the one just shown.
    uint8_t id[16];
    std::memcpy(id, stickers->GetLibrarySheet(0)->GetId(), sizeof id);
    ui->ShowFloatingStickerSheet(id);
    auto* sheet = dynamic_cast<CTN3FloatingStickerSheet*>(ui->FindFloatingStickerSheet(id));
    CTN2Control* cell =
        sheet ? sheet->FindControl(CTN3FloatingStickerSheet::kStickerCell) : nullptr;
    if (!cell) return;
    sheet->OnMessage(CTN3ControlPane::kMessageControlClicked, cell, 0, 1);
    CLayerManager* layers = GetBackbone()->GetCanvas()->GetLayerManager();
    // The click is expected to leave a sticker layer current; if another kind of layer is current,
    // the cast gives null and placed stays false.
    layer = dynamic_cast<CStickerLayer*>(layers->GetCurrentLayer());
    layerIndex = layers->GetCurrentIndex();
    if (layer && layer->GetStickerCount() == 1) placed = true;
    // The layer pane is shown before its row is clicked.
    if (!ui->FindPane(CTN3LayerPane::kPaneId, nullptr, 0, nullptr))
      ui->ShowPane(CTN3LayerPane::kPaneId, 0, nullptr, 0, 0, nullptr);
  }

  void ChooseOpacity() {
    CTN3UIManager* ui = GetUIManager();
    auto* pane =
        dynamic_cast<CTN3LayerPane*>(ui->FindPane(CTN3LayerPane::kPaneId, nullptr, 0, nullptr));
    CTN2Control* kind = pane ? pane->FindRowControl(layerIndex, kKindCell) : nullptr;
    if (!kind) return;
    // A click on the row's kind cell opens the menu, which keeps the layer.
    pane->OnMessage(CTN3ControlPane::kMessageControlClicked, kind, 0, 1);
    menuOpened = true;
    // The choice carries the menu's id as its sender and the entry's id as its value, but no
    // layer. The pane must already know the layer from the click above, so the two messages cannot
    // change places.
    pane->OnMessage(CTN3MenuManager::kMessageMenuChoice,
                    CTN3MenuManager::MenuIdAsSender(CTN3LayerPane::kSingleStickerMenu),
                    kOpacityEntry, 1);
    prompt =
        dynamic_cast<CStringPrompt*>(ui->FindPane(CStringPrompt::kPaneId, nullptr, 0, nullptr));
    // Read before anything is typed, so it holds the text the prompt opened with.
    if (prompt && prompt->IsShown())
      asked = prompt->GetEditControl()->GetTextWidget()->GetText().ToNarrow();
  }

  void Answer() {
    if (!prompt || !prompt->IsShown()) return;
    // The test expects 0.4 at the end, so the two digits have to replace the 100 in the prompt;
    // added to it they would give another number.
    for (const char16_t c : std::u16string(u"40")) Press(c);
    Press(kEnter);
  }

  void Press(int key) {
    CWidget* handled = nullptr;
    // The key enters at the backdrop of the prompt's frame, so it takes the window's own key
    // dispatch to reach the edit control.
    dynamic_cast<CBackdrop*>(prompt->GetFrame()->GetBackdrop())->DispatchKeyDown(&handled, key);
  }

  int ticks = 0;
  bool placed = false, menuOpened = false;
  int layerIndex = -1;
  std::string asked;
  float opacity = -1.0f;
  // Borrowed from the layer manager on tick 2 and read again on tick 8.
  CStickerLayer* layer = nullptr;
  CStringPrompt* prompt = nullptr;
};

class LayerPaneStickerMenuRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {};

TEST_F(LayerPaneStickerMenuRunTest, TheOpacityEntryOfAOneStickerLayerSetsItsStickersOpacity) {
  // The parent folder has to exist first, as making a symbolic link does not create it.
  std::filesystem::create_directories(scratch.Path("program"));
  std::error_code linkedBefore;
  // With an error code the call does not throw when the link is already there. A library that
  // cannot be reached shows up later as placed being false.
  std::filesystem::create_directory_symlink(
      std::filesystem::path(TINTORA_BUILD_FOLDER) / "Stickers", scratch.Path("program/Stickers"),
      linkedBefore);
  StickerMenuApp app;
  ASSERT_EQ(Run(app, {{233, u"Stickers"}}), 0);
  ASSERT_TRUE(app.placed) << "stopped after tick " << app.ticks;
  ASSERT_TRUE(app.menuOpened);
  EXPECT_EQ(app.asked, "100") << "the prompt shows the sticker's opacity";
  // The typed 40 is a percentage, kept by the sticker as 40 / 100 = 0.4.
  EXPECT_FLOAT_EQ(app.opacity, 0.4f);
}

}  // namespace
