// The floating sticker sheet in the running program on the headless
// display: it opens once per sheet; a click on a sticker (also a press
// and release sent to its window) places it at a random place on a new
// sticker layer, its sheet number naming the shown sheet; a drop at a
// window point under zoom 2 and a turned view places it on the canvas
// point under that pixel, upright and at its natural size on screen; a
// sticker dragged off peels from its place for its time before its window
// follows the hidden pointer, and lands under the release; with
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
#include "platform/Clock.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/dialogs/FloatingStickerSheet.h"
#include "ui/kit/ToggleControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMessageClicked = 0xFF001034u;

// The program with the first library sheet shown as a floating sheet.
class SheetShowingApp : public CDWKApp {
 public:
  void Open() {
    CStickerManager* stickers = GetBackbone()->GetStickerManager();
    if (!stickers || !GetUIManager() || stickers->GetLibrarySheetCount() == 0) return;
    std::memcpy(id, stickers->GetLibrarySheet(0)->GetId(), sizeof id);
    GetUIManager()->ShowFloatingStickerSheet(id);
  }

  CTN3FloatingStickerSheet* Pane() {
    CTN3UIManager* ui = GetUIManager();
    return ui ? dynamic_cast<CTN3FloatingStickerSheet*>(ui->FindFloatingStickerSheet(id)) : nullptr;
  }

  CStickerLayer* Stickers() {
    CLayerManager* layers = GetBackbone()->GetCanvas()->GetLayerManager();
    return dynamic_cast<CStickerLayer*>(layers->GetCurrentLayer());
  }

  uint8_t id[16] = {};
};

class FloatingSheetApp : public SheetShowingApp {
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

  int ticks = 0, shown = -1, sheetPanes = 0, cells = 0, afterUndo = -1, placedFromRemoved = -1;
  bool removedStillShown = true;
  SStickerParams clicked, dropped;
  const CStickerSheet* clickedSheet = nullptr;
  const CStickerSheet* expectedSheet = nullptr;
  const tCPoint dropPixel{300, 240};
  tCPointF droppedOnWindow;
};

// A press and release of the left button on a sticker, sent to the
// sheet's own window as the display sends them, place it.
class PressedStickerApp : public SheetShowingApp {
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

  platform::headless::HeadlessBackend& display;
  tCRect area, toggleFrame;
  int ticks = 0, placed = -1;
  bool pressed = false;
};

// A press on a sticker, moved past the drag threshold and held: the
// sticker peels off over its cell's place, then rides in its own window
// to the release point, where it is placed. One step comes a tick, 20 ms
// on the fake clock after the one before. Asked to quit while the sticker
// still peels, the program closes the sheet's widgets under the drag,
// which must leave them alone.
class PeeledStickerApp : public SheetShowingApp {
 public:
  PeeledStickerApp(platform::headless::HeadlessPlatform& headless, bool quitWhileHeld)
      : headless(headless), quitWhileHeld(quitWhileHeld) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    if (ticks == 2) Open();
    if (ticks == 6) Drag();
    platform::headless::HeadlessBackend& display = headless.GetBackend();
    if (next < steps.size() && display.GetScriptedStepsLeft() == 0) {
      headless.GetClock().AdvanceMilliseconds(20);
      display.ScriptInput(window, {steps[next++]});
    }
    Watch();
    const bool done = dragged && next == steps.size() && display.GetScriptedStepsLeft() == 0;
    if (done) ++settled;
    if ((quitWhileHeld ? sawPeel : settled > 5) && !IsQuitting()) {
      placed = Stickers() ? Stickers()->GetStickerCount() : 0;
      QuitWithoutSaving(*this);
    }
    return result;
  }

  void Drag() {
    CTN3FloatingStickerSheet* pane = Pane();
    cell = pane ? pane->FindCell(0) : nullptr;
    auto* backdrop = cell ? static_cast<CBackdrop*>(cell->GetBackdrop()) : nullptr;
    auto* sheetWindow = backdrop ? dynamic_cast<CWinWindow*>(backdrop->GetWindow()) : nullptr;
    if (!sheetWindow) return;
    window = sheetWindow->GetHandle();
    cells = pane->GetStickerCellCount();
    pointerBefore = IsSystemCursorVisible();
    tCPoint point{cell->GetWidth() / 2, cell->GetHeight() / 2};
    cell->LocalToRootPoint(point);
    backdrop->ScreenToLocalPoint(point);
    steps = {Step::Move(point.x, point.y), Step::Button(0, true, point.x, point.y),
             Step::Move(point.x + 3, point.y), Step::Move(point.x + 6, point.y)};
    // Held still well past the peel's time, then carried away.
    for (int i = 0; i < 30; ++i) steps.push_back(Step::Move(point.x + 6, point.y));
    release = {point.x - 60, point.y - 40};
    for (int i = 1; i <= 10; ++i)
      steps.push_back(Step::Move(point.x + 6 - 66 * i / 10, point.y - 40 * i / 10));
    steps.push_back(Step::Button(0, false, release.x, release.y));
    dragged = true;
  }

  // What the sheet shows at every tick of the drag loop.
  void Watch() {
    CTN3FloatingStickerSheet* pane = dragged && !IsQuitting() ? Pane() : nullptr;
    if (!pane || !cell) return;
    const int children = cell->GetParent()->GetChildCount();
    const uint32_t now = platform::MonotonicMilliseconds();
    if (!cell->IsVisible() && children == cells + 1 && !pane->GetPeelWindow()) {
      if (!sawPeel) peelStart = now;
      sawPeel = true;
    }
    if (pane->GetPeelWindow() && children == cells && !sawCarried) {
      sawCarried = true;
      carriedAfter = now - peelStart;
      pointerHiddenWhileCarried = !IsSystemCursorVisible();
    }
    if (sawCarried && !pane->GetPeelWindow()) {
      cellBack = cell->IsVisible() != 0;
      childrenAfter = children;
      pointerBack = IsSystemCursorVisible() == pointerBefore;
    }
  }

  using Step = platform::headless::HeadlessBackend::InputStep;
  platform::headless::HeadlessPlatform& headless;
  bool quitWhileHeld;
  platform::WindowHandle window{};
  std::vector<Step> steps;
  size_t next = 0;
  int settled = 0;
  CWidget* cell = nullptr;
  tCPoint release;
  int ticks = 0, cells = 0, placed = -1, childrenAfter = -1;
  uint32_t peelStart = 0, carriedAfter = 0;
  bool dragged = false, sawPeel = false, sawCarried = false, cellBack = false;
  int pointerBefore = 0;
  bool pointerHiddenWhileCarried = false, pointerBack = false;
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

TEST_F(FloatingStickerSheetRun, ADraggedStickerPeelsOffThenFollowsThePointerToItsPlace) {
  LinkStickerFolder();
  PeeledStickerApp app(headless, false);
  ASSERT_EQ(Run(app, {{233, u"Stickers"}}), 0);
  ASSERT_TRUE(app.dragged);
  EXPECT_TRUE(app.sawPeel) << "no peel over the hidden cell";
  EXPECT_TRUE(app.sawCarried) << "no window after the peel";
  EXPECT_GE(app.carriedAfter, 280u);
  EXPECT_TRUE(app.cellBack);
  EXPECT_EQ(app.childrenAfter, app.cells);
  EXPECT_TRUE(app.pointerBefore);
  EXPECT_TRUE(app.pointerHiddenWhileCarried);
  EXPECT_TRUE(app.pointerBack);
  EXPECT_EQ(app.placed, 1);
}

TEST_F(FloatingStickerSheetRun, QuittingWhileAStickerPeelsLeavesTheGoneSheetAlone) {
  LinkStickerFolder();
  PeeledStickerApp app(headless, true);
  ASSERT_EQ(Run(app, {{233, u"Stickers"}}), 0);
  EXPECT_TRUE(app.sawPeel);
  EXPECT_EQ(app.placed, 0);
}

}  // namespace
