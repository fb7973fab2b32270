// The floating sticker sheet in the running program on the headless
// display: it opens once per sheet; a click on a sticker (also a press
// and release sent to its window) places it at a random place on a new
// sticker layer, its sheet number naming the shown sheet; a drop at a
// window point under zoom 2 and a turned view places it on the canvas
// point under that pixel, upright and at its natural size on screen; with
// the shadow toggle off it has no shadow; undo takes it away; the sheet of
// a sheet that left the library places nothing and closes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerManager.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/dialogs/FloatingStickerSheet.h"
#include "ui/kit/ToggleControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMessageClicked = 0xFF001034u;

class FloatingSheetApp : public CDWKApp {
 public:
  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    if (++ticks == 2) Check();
    if (ticks >= 2 && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  void Check() {
    CStickerManager* stickers = GetBackbone()->GetStickerManager();
    CTN3UIManager* ui = GetUIManager();
    CCanvas* canvas = GetBackbone()->GetCanvas();
    if (!stickers || !ui || !canvas || stickers->GetLibrarySheetCount() == 0) return;
    CStickerSheet* sheet = stickers->GetLibrarySheet(0);
    std::memcpy(id, sheet->GetId(), sizeof id);
    shown = ui->ShowFloatingStickerSheet(id);
    ui->ShowFloatingStickerSheet(id);
    for (int i = 0; i < ui->GetOpenPaneCount(); ++i)
      if (ui->GetOpenPaneAt(i)->GetPaneId() == CTN3FloatingStickerSheet::kPaneId) ++sheetPanes;
    auto* pane = dynamic_cast<CTN3FloatingStickerSheet*>(ui->FindFloatingStickerSheet(id));
    if (!pane) return;
    cells = pane->GetStickerCellCount();

    // A click: a random place on a sticker layer made for it.
    CTN2Control* cell = pane->FindControl(CTN3FloatingStickerSheet::kStickerCell);
    if (!cell) return;
    pane->OnMessage(kMessageClicked, cell, 0, 1);
    CStickerLayer* layer = Stickers();
    if (!layer || layer->GetStickerCount() != 1) return;
    clicked = *layer->GetStickerParams(0);
    clickedSheet = stickers->GetSheetTable().Resolve(clicked.sheet);
    expectedSheet = sheet;

    // A drop at a window pixel, the view zoomed and turned, the toggle off.
    canvas->SetZoom(2.0f, 0);
    canvas->SetRotation(0.25f, 0);
    float off = 0.0f;
    if (CTN2Control* toggle = pane->FindControl(CTN3FloatingStickerSheet::kShadowToggleId))
      toggle->OnMessage(CTN3ToggleControl::kMessageValue, pane, PayloadOf(&off), 1);
    // The drop point in screen pixels, as the pointer reports it.
    tCPoint screen = dropPixel;
    if (CBackdrop* backdrop = ui->GetBackdrop()) {
      tCPoint origin{0, 0};
      backdrop->ScreenToLocalPoint(origin);
      screen = {dropPixel.x - origin.x, dropPixel.y - origin.y};
    }
    const tCPointF at = pane->WindowToCanvas(screen);
    pane->PlaceSticker(0, std::round(at.x), std::round(at.y));
    if (layer->GetStickerCount() != 2) return;
    dropped = *layer->GetStickerParams(1);
    // The canvas widget's coordinates, moved to the window's.
    const tCPointF inWidget = canvas->CanvasToWindow({dropped.x, dropped.y});
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    droppedOnWindow = {inWidget.x + static_cast<float>(widget.x),
                       inWidget.y + static_cast<float>(widget.y)};
    SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
    afterUndo = Stickers() ? Stickers()->GetStickerCount() : -1;

    // Another sheet leaves the library: its floating sheet places nothing
    // and closes at the next library notice.
    if (stickers->GetLibrarySheetCount() < 2) return;
    CStickerSheet* other = stickers->GetLibrarySheet(1);
    uint8_t otherId[16];
    std::memcpy(otherId, other->GetId(), sizeof otherId);
    ui->ShowFloatingStickerSheet(otherId);
    auto* gone = dynamic_cast<CTN3FloatingStickerSheet*>(ui->FindFloatingStickerSheet(otherId));
    if (!gone) return;
    const tCFRef file = other->GetFileRef();
    stickers->RemoveSheetByFile(&file);
    const int before = layer->GetStickerCount();
    gone->PlaceSticker(0, StickerPlacement::kChoosePosition, StickerPlacement::kChoosePosition);
    placedFromRemoved = layer->GetStickerCount() - before;
    ui->OnMessage(CTN3FloatingStickerSheet::kMessageLibraryChanged, nullptr, -1, 1);
    removedStillShown = ui->FindFloatingStickerSheet(otherId) != nullptr;
  }

  CStickerLayer* Stickers() {
    CLayerManager* layers = GetBackbone()->GetCanvas()->GetLayerManager();
    return dynamic_cast<CStickerLayer*>(layers->GetCurrentLayer());
  }

  int ticks = 0, shown = -1, sheetPanes = 0, cells = 0, afterUndo = -1, placedFromRemoved = -1;
  bool removedStillShown = true;
  uint8_t id[16] = {};
  SStickerParams clicked, dropped;
  const CStickerSheet* clickedSheet = nullptr;
  const CStickerSheet* expectedSheet = nullptr;
  const tCPoint dropPixel{300, 240};
  tCPointF droppedOnWindow;
};

// A press and release of the left button on a sticker, sent to the
// sheet's own window as the display sends them, place it.
class PressedStickerApp : public CDWKApp {
 public:
  explicit PressedStickerApp(platform::headless::HeadlessBackend& display) : display(display) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    if (ticks == 2) Open();
    if (ticks == 6) Press();
    if (ticks == 12) placed = Stickers() ? Stickers()->GetStickerCount() : 0;
    if (ticks >= 12 && !IsQuitting()) QuitWithoutSaving(*this);
    return result;
  }

  void Open() {
    CStickerManager* stickers = GetBackbone()->GetStickerManager();
    if (!stickers || !GetUIManager() || stickers->GetLibrarySheetCount() == 0) return;
    std::memcpy(id, stickers->GetLibrarySheet(0)->GetId(), sizeof id);
    GetUIManager()->ShowFloatingStickerSheet(id);
  }

  // Once the sheet has come up.
  void Press() {
    CTN3UIManager* ui = GetUIManager();
    auto* pane =
        ui ? dynamic_cast<CTN3FloatingStickerSheet*>(ui->FindFloatingStickerSheet(id)) : nullptr;
    CWidget* cell = pane ? pane->FindCell(0) : nullptr;
    auto* backdrop = cell ? static_cast<CBackdrop*>(cell->GetBackdrop()) : nullptr;
    auto* window = backdrop ? dynamic_cast<CWinWindow*>(backdrop->GetWindow()) : nullptr;
    if (!window) return;
    area = cell->GetParent()->GetFrame();
    if (CTN2Control* toggle = pane->FindControl(CTN3FloatingStickerSheet::kShadowToggleId))
      toggleFrame = toggle->GetWidget()->GetFrame();
    tCPoint point{cell->GetWidth() / 2, cell->GetHeight() / 2};
    // Through the screen: the frame's transform reaches past its window.
    cell->LocalToRootPoint(point);
    backdrop->ScreenToLocalPoint(point);
    display.InjectMouseMove(window->GetHandle(), point.x, point.y);
    display.InjectMouseButton(window->GetHandle(), 0, true, point.x, point.y);
    display.InjectMouseButton(window->GetHandle(), 0, false, point.x, point.y);
    pressed = true;
  }

  CStickerLayer* Stickers() {
    CLayerManager* layers = GetBackbone()->GetCanvas()->GetLayerManager();
    return dynamic_cast<CStickerLayer*>(layers->GetCurrentLayer());
  }

  platform::headless::HeadlessBackend& display;
  uint8_t id[16] = {};
  tCRect area, toggleFrame;
  int ticks = 0, placed = -1;
  bool pressed = false;
};

class FloatingStickerSheetRun
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  void LinkStickerFolder() {
    std::filesystem::create_directories(scratch.Path("program"));
    std::error_code linkedBefore;
    std::filesystem::create_directory_symlink(
        std::filesystem::path(TINTORA_BUILD_FOLDER) / "Stickers", scratch.Path("program/Stickers"),
        linkedBefore);
  }
};

TEST_F(FloatingStickerSheetRun, AClickAndADropPlaceStickersOfTheShownSheet) {
  LinkStickerFolder();
  FloatingSheetApp app;
  ASSERT_EQ(Run(app, {{233, u"Stickers"}}), 0);
  ASSERT_NE(app.expectedSheet, nullptr) << "stopped after tick " << app.ticks;
  EXPECT_EQ(app.shown, 0);
  EXPECT_EQ(app.sheetPanes, 1);
  EXPECT_GT(app.cells, 0);
  EXPECT_EQ(app.clickedSheet, app.expectedSheet);
  EXPECT_EQ(app.clicked.shadowColour >> 24, 0x80u);
  // Under zoom 2 the sticker is placed at half scale, turned with the view,
  // on the canvas point the window pixel shows.
  EXPECT_FLOAT_EQ(app.dropped.scale, 0.5f);
  EXPECT_FLOAT_EQ(app.dropped.rotation, 0.25f);
  EXPECT_NEAR(app.droppedOnWindow.x, app.dropPixel.x, 2.0f);
  EXPECT_NEAR(app.droppedOnWindow.y, app.dropPixel.y, 2.0f);
  EXPECT_EQ(app.dropped.shadowColour >> 24, 0u);
  EXPECT_EQ(app.afterUndo, 1);
  EXPECT_EQ(app.placedFromRemoved, 0);
  EXPECT_FALSE(app.removedStillShown);
}

TEST_F(FloatingStickerSheetRun, APressAndReleaseOnAStickerPlacesIt) {
  LinkStickerFolder();
  PressedStickerApp app(headless.GetBackend());
  ASSERT_EQ(Run(app, {{233, u"Stickers"}}), 0);
  ASSERT_TRUE(app.pressed);
  EXPECT_EQ(app.placed, 1);
  // The frame's title bar keeps the top strip; the toggle sits below the
  // stickers, not over them.
  EXPECT_GE(app.area.top, 22);
  EXPECT_GE(app.toggleFrame.top, app.area.bottom);
}

}  // namespace
