// A picture added as a layer in the program on the headless display, by
// the layer menu's import or by Control+V from another program's
// clipboard, opens the transform overlay on its layer at once. Dragged
// inside the frame it follows the pointer by the pointer's travel in canvas
// cells; Enter lays it where it was shown, and one Control+Z brings back the
// painting as it was before. Escape takes the picture away again and
// leaves nothing to undo.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerManager.h"
#include "platform/Clipboard.h"
#include "platform/VirtualKeys.h"
#include "tests/app/PlacedPictureCells.h"
#include "tests/app/ProgramRunTesting.h"
#include "tools/base/XFormOverlayManager.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;

constexpr int kTickLimit = 400;
constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 120;
// The pointer's travel in window pixels.
constexpr tCPoint kTravel{40, 24};

enum class Arrival { kImport, kPaste };
enum class Ending { kEnter, kEscape };

// Tick 1 paints the background and brings the picture in; the next ticks
// find the overlay and drag the picture, press the key that ends the
// placement and, after Enter, press Control+Z, each once the display has
// taken the steps before.
class OverlayImportApp : public CDWKApp {
 public:
  OverlayImportApp(platform::headless::HeadlessPlatform& headless, Arrival arrival, Ending ending)
      : m_headless(headless), m_arrival(arrival), m_ending(ending) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    if (ticks >= kTickLimit || (m_step == kDone && !IsQuitting())) {
      if (!IsQuitting()) QuitWithoutSaving(*this);
      return result;
    }
    if (m_headless.GetBackend().GetScriptedStepsLeft() != 0 || IsQuitting()) return result;
    switch (m_step) {
      case kArrive: Arrive(); break;
      case kFind: FindOverlay(); break;
      case kDrag: Drag(); break;
      case kEnd: End(); break;
      case kUndo: Undo(); break;
      case kCheckUndo: CheckUndo(); break;
      default: break;
    }
    return result;
  }

  int ticks = 0;
  int imported = -1;
  int width = 0, height = 0;
  int layersBefore = 0, layersPlaced = 0, layersAtEnd = 0;
  // The overlay on the picture's layer right after the import.
  bool overlayOnPicture = false;
  bool overlayAfterEnd = true;
  // Whether the key left a step to undo.
  int32_t undoable = -1;
  float zoom = 0.0f;
  tCPointF dragged;
  std::vector<SCell> backgroundBefore, backgroundAtEnd;
  // The picture as shown before the key, and its layer after it.
  std::vector<SCell> shown, placed;

 private:
  enum : int { kArrive, kFind, kDrag, kEnd, kUndo, kCheckUndo, kDone };

  CCanvas& Canvas() { return *GetBackbone()->GetCanvas(); }
  CLayerManager& Layers() { return *Canvas().GetLayerManager(); }
  CXFormOverlayManager& Overlay() { return GetBackbone()->GetTransformOverlay(); }
  tCPoint WindowPixelOf(tCPointF cell) {
    const tCPointF at = Canvas().CanvasToWindow(cell);
    const tCPoint widget = Canvas().GetWidget()->GetFrame().TopLeft();
    return {widget.x + static_cast<int>(std::lround(at.x)),
            widget.y + static_cast<int>(std::lround(at.y))};
  }
  void Script(const std::vector<Step>& steps) {
    m_headless.GetBackend().ScriptInput(GetMainWindow()->GetHandle(), steps);
  }
  // As a keyboard gives it: the key, then its character.
  void Key(int key) {
    auto& backend = m_headless.GetBackend();
    const auto window = GetMainWindow()->GetHandle();
    backend.InjectKey(window, key, true);
    backend.InjectChar(window, static_cast<char16_t>(key));
    backend.InjectKey(window, key, false);
  }

  void Arrive() {
    width = Canvas().GetWidth();
    height = Canvas().GetHeight();
    // A painting to come back to: a band of cells on the background.
    auto* background = static_cast<CLayer*>(Layers().GetLayer(0));
    CPaintCell cell;
    cell.colour = 0xFF2060A0u;
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < width - 10; ++x) PutCell(*background->GetPaintCellMap(), x, y, cell);
    backgroundBefore = Cells(*background->GetPaintCellMap(), width, height);
    layersBefore = Layers().GetLayerCount();
    if (m_arrival == Arrival::kImport) {
      imported = AddPicture(*GetUIManager(), kPictureWidth, kPictureHeight);
    } else {
      imported = OfferPicture();
      Script({Step::Key(platform::kKeyControl, true), Step::Key('V', true), Step::Key('V', false),
              Step::Key(platform::kKeyControl, false)});
    }
    m_step = kFind;
  }

  // The picture as another program leaves it on the clipboard: 0 once it
  // is there.
  int OfferPicture() {
    CImage picture(kPictureWidth, kPictureHeight, 0);
    PaintPicture(picture);
    tCMemFile png;
    SaveImageToStream(&png, &picture, tCString(u"PNG"), ImageSaveOptions());
    if (!platform::OpenClipboard(0)) return -1;
    platform::EmptyClipboard();
    const bool offered = platform::SetClipboardData(
        platform::kClipboardPng, png.GetData(), static_cast<size_t>(png.GetDataSize()));
    platform::CloseClipboard();
    return offered ? 0 : -1;
  }

  void FindOverlay() {
    CLayerBase* picture = Layers().GetCurrentLayer();
    overlayOnPicture = Overlay().IsActive() && Overlay().GetTarget() == picture &&
                       Layers().GetLayerCount() == layersBefore + 1;
    if (!overlayOnPicture) {
      m_step = kDone;
      return;
    }
    zoom = Canvas().GetZoom();
    // Presses right after the window came up are ignored.
    m_headless.GetClock().AdvanceMilliseconds(500);
    const XFormRecord& record = Overlay().GetCurrentRecord();
    m_startOffset = record.offset;
    const tCPoint press = WindowPixelOf(record.bounds.Centre() + record.offset);
    std::vector<Step> steps{Step::Move(press.x, press.y), Step::Button(0, true, press.x, press.y)};
    // Each point for as many looks ahead as a round of the drag takes.
    for (const tCPoint at : {press, press + tCPoint(kTravel.x / 2, kTravel.y / 2), press + kTravel})
      for (int look = 0; look < 4; ++look) steps.push_back(Step::Move(at.x, at.y));
    steps.push_back(Step::Button(0, false, press.x + kTravel.x, press.y + kTravel.y));
    Script(steps);
    m_step = kDrag;
  }

  void Drag() {
    dragged = Overlay().GetCurrentRecord().offset - m_startOffset;
    auto* picture = static_cast<CLayer*>(Layers().GetCurrentLayer());
    shown = Placed(*picture->GetPaintCellMap(), *GetLayerBackbone()->GetLiveLayerXForm(), width,
                   height);
    Key(m_ending == Ending::kEnter ? platform::kKeyReturn : platform::kKeyEscape);
    m_step = kEnd;
  }

  void End() {
    overlayAfterEnd = Overlay().IsActive() != 0;
    layersPlaced = Layers().GetLayerCount();
    QueryBackbone(CDWKBackbone::kMessageCanUndo, this, PayloadOf(&undoable));
    if (m_ending == Ending::kEnter) {
      placed = Cells(*static_cast<CLayer*>(Layers().GetLayer(1))->GetPaintCellMap(), width, height);
      Script({Step::Key(platform::kKeyControl, true), Step::Key('Z', true), Step::Key('Z', false),
              Step::Key(platform::kKeyControl, false)});
      m_step = kUndo;
    } else {
      m_step = kCheckUndo;
    }
  }

  // The undo's command runs from the key; its layers are looked at a tick
  // later.
  void Undo() { m_step = kCheckUndo; }

  void CheckUndo() {
    layersAtEnd = Layers().GetLayerCount();
    backgroundAtEnd =
        Cells(*static_cast<CLayer*>(Layers().GetLayer(0))->GetPaintCellMap(), width, height);
    m_step = kDone;
  }

  platform::headless::HeadlessPlatform& m_headless;
  Arrival m_arrival;
  Ending m_ending;
  int m_step = kArrive;
  tCPointF m_startOffset;
};

using ImportedPictureOverlayRunTest =
    ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

TEST_F(ImportedPictureOverlayRunTest, TheOverlayPlacesThePictureAndOneUndoTakesItAway) {
  struct SCase {
    const char* name;
    Arrival arrival;
    Ending ending;
  };
  for (const SCase& c : {SCase{"import, Enter", Arrival::kImport, Ending::kEnter},
                         SCase{"import, Escape", Arrival::kImport, Ending::kEscape},
                         SCase{"paste, Enter", Arrival::kPaste, Ending::kEnter}}) {
    SCOPED_TRACE(c.name);
    const Ending ending = c.ending;
    OverlayImportApp app(headless, c.arrival, ending);
    ASSERT_EQ(Run(app), 0);
    ASSERT_LT(app.ticks, kTickLimit);
    ASSERT_EQ(app.imported, 0);
    ASSERT_TRUE(app.overlayOnPicture) << "the import opens the overlay on the picture's layer";
    // The picture follows the pointer by its travel in canvas cells.
    EXPECT_NEAR(app.dragged.x, kTravel.x / app.zoom, 1.0f);
    EXPECT_NEAR(app.dragged.y, kTravel.y / app.zoom, 1.0f);
    EXPECT_FALSE(app.overlayAfterEnd);
    if (ending == Ending::kEnter) {
      ASSERT_EQ(app.layersPlaced, app.layersBefore + 1);
      EXPECT_EQ(app.undoable, 1);
      EXPECT_EQ(PaintedCells(app.shown), kPictureWidth * kPictureHeight);
      EXPECT_TRUE(app.placed == app.shown) << "Enter lays the picture where it was shown";
    } else {
      EXPECT_EQ(app.layersPlaced, app.layersBefore) << "Escape takes the picture away";
      EXPECT_EQ(app.undoable, 0) << "and leaves nothing to undo";
    }
    EXPECT_EQ(app.layersAtEnd, app.layersBefore);
    EXPECT_TRUE(app.backgroundAtEnd == app.backgroundBefore);
  }
}

}  // namespace
