// The program itself, run on the headless display: a painting with red and
// blue paint opens the colour adjustment dialog by its command, the hue
// slider moves half a turn, and the window shows the new colours while the
// layer keeps its cells; OK changes the layer with one undo step, which
// undo takes back and redo brings again, and while a script records, one
// event of the adjustment's values. The script player's form of the
// same adjustment gives the same cells, and the blur dialog at radius 10
// softens the paint's edge on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEvents.h"
#include "paint/Layer.h"
#include "paint/layers/LayerManager.h"
#include "script/recorder/ScriptManager.h"
#include "tests/app/CurrentLayerCells.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "ui/dialogs/BlurDlg.h"
#include "ui/dialogs/ContrastDlg.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr uint32_t kShowColourAdjustment = 0xB2DFA0A2u;
constexpr uint32_t kShowBlur = 0xB2DFA0A1u;
constexpr uint32_t kMessageValueChosen = 0xFF001039u;
constexpr int kTickLimit = 200;
constexpr int kSettle = 3;
// A row of the paint's band that the view shows.
constexpr int kInViewRow = 360;

class AdjustingApp : public CDWKApp {
 public:
  explicit AdjustingApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    const int result = CDWKApp::TickHook();
    if (CContrastDlg* dialog = Dialog(); dialog && dialog->GetPreviewLayer())
      cloneSeenInStack |= Canvas()->GetLayerManager()->GetLayer(dialog->GetLayerIndex()) ==
                          dialog->GetPreviewLayer();
    if (phase >= 3 && phase <= 4 && Dialog()) {
      const int state = Dialog()->GetPreviewState();
      ++ticksInState[state];
      if (state == CAdjustmentDlgBase::kPreviewDrawing) redEachDrawingTick.push_back(RedOnScreen());
    }
    TickDemand().RequestTick();
    m_headless.GetClock().AdvanceMilliseconds(20);
    if (++ticks % kSettle == 0) Step();
    if (ticks >= kTickLimit) Quit();
    return result;
  }

  int ticks = 0;
  int finished = 0;
  int shown = 0;
  int blurShown = 0;
  int failedPreview = 0;
  bool layerBack = false;
  bool cloneMade = false, cloneInStack = true;
  int undone = -1, redone = -1, previewResult = -1;
  std::vector<unsigned char> original, previewed, applied, afterUndo, afterRedo;
  std::vector<unsigned char> replayed, cancelled;
  uint32_t redBeforeCancel = 0, redCancelled = 0;
  // Whether the clone stood in the stack after any tick.
  bool cloneSeenInStack = false;
  // The recording's adjustment events while OK was pressed.
  std::vector<std::u16string> recorded;
  uint32_t redBefore = 0, redPreviewed = 0, redApplied = 0;
  // Right after the slider moved: the screen and the dialog's picture over
  // the red paint's middle.
  uint32_t redRightAfter = 0, pictureAfter = 0;
  // Ticks seen waiting, drawing and stopped while the canvas preview ran.
  int ticksInState[3] = {};
  // The previewed part at the opening, after a move of 2 pixels on the
  // preview widget, and after the drag.
  tCRect regionBefore, regionAfterNudge, region;
  // When the canvas preview ended: the painting's part in the view, and the
  // canvas image over the red and the blue paint.
  tCRectF visible;
  uint32_t redComposed = 0, blueComposed = 0, blueComposedBefore = 0;
  std::vector<uint32_t> redEachDrawingTick;
  // Window pixels across the red paint's left edge.
  std::vector<uint32_t> edgeBefore, edgeBlurred;

 private:
  CCanvas* Canvas() { return GetBackbone()->GetCanvas(); }

  // Red in the left third of the middle band, blue in the right third.
  void Paint() {
    CCanvas* canvas = Canvas();
    auto* layer = dynamic_cast<CLayer*>(canvas->GetLayerManager()->GetCurrentLayer());
    if (!layer) return;
    const int w = canvas->GetWidth();
    const int h = canvas->GetHeight();
    for (int y = h / 3; y < h * 2 / 3; ++y) {
      for (int x = w / 8; x < w * 3 / 8; ++x)
        PutCell(*layer->GetPaintCellMap(), x, y, {0xFFE01010u, 200, 0, 0});
      for (int x = w * 5 / 8; x < w * 7 / 8; ++x)
        PutCell(*layer->GetPaintCellMap(), x, y, {0xFF1020E0u, 200, 0, 0});
    }
    canvas->ResetDirtySpans();
    canvas->MarkDirtyRect(0, 0, w, h);
    canvas->RenderAndInvalidate({0, 0, w, h}, 1);
    // Zoomed in, the view shows the top left quarter of the painting: the
    // red paint's upper part and none of the blue.
    canvas->SetZoom(2.0f, 0);
    canvas->SetViewOrigin(0, 0, 1);
  }

  // The window's pixel over a canvas point.
  uint32_t OnScreen(int canvasX, int canvasY) {
    CCanvas* canvas = Canvas();
    WindowImage image;
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), image);
    const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
    const tCPointF at =
        canvas->CanvasToWindow({static_cast<float>(canvasX), static_cast<float>(canvasY)});
    const int x = widget.x + static_cast<int>(at.x);
    const int y = widget.y + static_cast<int>(at.y);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.pixels[static_cast<size_t>(y) * image.width + x];
  }
  // The dialog picture's pixel over a canvas point, 0 outside the part it
  // shows.
  uint32_t InPicture(int canvasX, int canvasY) {
    CWidget* main = Dialog() ? Dialog()->GetMainWidget() : nullptr;
    auto* widget = main ? dynamic_cast<CImWidget*>(
                              main->FindChildById(CAdjustmentDlgBase::kPreviewWidget))
                        : nullptr;
    CImage* picture = widget ? widget->GetImage() : nullptr;
    if (!picture) return 0;
    const tCRect region = Dialog()->GetPreviewRegion();
    const int x = canvasX - region.left + (picture->GetWidth() - region.Size().x) / 2;
    const int y = canvasY - region.top + (picture->GetHeight() - region.Size().y) / 2;
    CImNav nav(picture);
    if (!nav.IsValid() || x < 0 || y < 0 || x >= nav.GetWidth() || y >= nav.GetHeight()) return 0;
    return nav.GetRow(y)[x];
  }
  // The painting's part that the window shows.
  tCRectF InWindow() {
    WindowImage image;
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), image);
    const tCPoint window{image.width, image.height};
    const tCPointF topLeft = Canvas()->WindowToCanvas({0.0f, 0.0f});
    const tCPointF bottomRight = Canvas()->WindowToCanvas(
        {static_cast<float>(window.x), static_cast<float>(window.y)});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  // The canvas image's pixel at a canvas point.
  uint32_t Composed(int x, int y) {
    CImNav nav(Canvas()->GetCompositeImage());
    return nav.IsValid() ? nav.GetRow(y)[x] : 0;
  }
  // The preview widget shows the whole painting small while pressed; the
  // drag ends over the red paint's middle on it.
  void DragPreviewOverRed() {
    CWidget* widget =
        Dialog()->GetMainWidget()->FindChildById(CAdjustmentDlgBase::kPreviewWidget);
    const tCPoint size = widget->GetFrame().Size();
    const float scale = std::min(static_cast<float>(size.x) / Canvas()->GetWidth(),
                                 static_cast<float>(size.y) / Canvas()->GetHeight());
    const tCPoint thumbnail{static_cast<int>(Canvas()->GetWidth() * scale),
                            static_cast<int>(Canvas()->GetHeight() * scale)};
    const tCPoint over{(size.x - thumbnail.x) / 2 + thumbnail.x / 4,
                       (size.y - thumbnail.y) / 2 + thumbnail.y / 2};
    CWidget* handled = nullptr;
    widget->CallDragHandler(&handled, size / 2, kPhaseBegin);
    widget->CallDragHandler(&handled, {size.x / 2 - 2, size.y / 2}, kPhaseContinue);
    regionAfterNudge = Dialog()->GetPreviewRegion();
    widget->CallDragHandler(&handled, over, kPhaseContinue);
    widget->CallDragHandler(&handled, over, kPhaseEnd);
  }
  uint32_t RedOnScreen() { return OnScreen(Canvas()->GetWidth() / 4, kInViewRow); }
  std::vector<uint32_t> EdgeOnScreen() {
    std::vector<uint32_t> edge;
    const int x0 = Canvas()->GetWidth() / 8;
    for (int x = x0 - 12; x <= x0 + 12; x += 3)
      edge.push_back(OnScreen(x, kInViewRow));
    return edge;
  }

  CContrastDlg* Dialog() {
    return dynamic_cast<CContrastDlg*>(
        GetUIManager()->FindPane(CContrastDlg::kPaneId, nullptr, 0, nullptr));
  }

  void Step() {
    switch (phase++) {
      case 0:
        Paint();
        break;
      case 1:
        original = CurrentLayerCellBytes(Canvas());
        redBefore = RedOnScreen();
        blueComposedBefore = Composed(Canvas()->GetWidth() * 3 / 4, kInViewRow);
        GetBackbone()->GetScriptManager().WriteScriptHeader(0);
        GetUIManager()->ExecuteCommand(kShowColourAdjustment, {}, this);
        break;
      case 2: {
        CContrastDlg* dialog = Dialog();
        shown = dialog && dialog->IsShown();
        CTN2Control* hue = dialog ? dialog->FindControl(CContrastDlg::kHueSlider) : nullptr;
        if (!hue) return Quit();
        regionBefore = dialog->GetPreviewRegion();
        DragPreviewOverRed();
        region = dialog->GetPreviewRegion();
        float halfTurn = 0.75f;
        previewResult = dialog->OnUIMessage(kMessageValueChosen, hue, PayloadOf(&halfTurn), 1);
        break;
      }
      case 3:
        redRightAfter = RedOnScreen();
        pictureAfter = InPicture(Canvas()->GetWidth() / 4, Canvas()->GetHeight() / 2);
        break;
      case 4:
        // The canvas preview draws on after its pause; OK waits for its end.
        if (Dialog()->GetPreviewState() != CAdjustmentDlgBase::kPreviewStopped) {
          --phase;
          break;
        }
        previewed = CurrentLayerCellBytes(Canvas());
        redPreviewed = RedOnScreen();
        visible = InWindow();
        redComposed = Composed(Canvas()->GetWidth() / 4, kInViewRow);
        blueComposed = Composed(Canvas()->GetWidth() * 3 / 4, kInViewRow);
        cloneMade = Dialog()->GetPreviewLayer() != nullptr;
        cloneInStack = Canvas()->GetLayerManager()->GetLayer(Dialog()->GetLayerIndex()) ==
                       Dialog()->GetPreviewLayer();
        Dialog()->Close(1, 1, CAdjustmentDlgBase::kOkButton, 0);
        break;
      case 5: {
        CScriptManager& script = GetBackbone()->GetScriptManager();
        for (const std::u16string& line :
             ReadScriptLines(script.GetRecordingFile()->GetPath().ToNarrow()))
          if (line.find(u"CommandID: LayerAdjustment") != std::u16string::npos)
            recorded.push_back(line);
        script.SetMode(kScriptIdle);
      }
        applied = CurrentLayerCellBytes(Canvas());
        redApplied = RedOnScreen();
        undone = SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
        break;
      case 6:
        afterUndo = CurrentLayerCellBytes(Canvas());
        redone = SendToBackbone(CDWKBackbone::kMessageRedo, this, 0);
        break;
      case 7:
        afterRedo = CurrentLayerCellBytes(Canvas());
        SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
        break;
      case 8: {
        // The script player's form of the same adjustment.
        CAdjustmentReplay record(Canvas()->GetLayerManager()->GetCurrentIndex(), 0);
        const tCString text(u"CommandID: LayerAdjustment\tID: 00000000\tIdx: 0\tHue Shift: 0.5");
        GetUIManager()->OnMessage(CTN3UIManager::kMessageLayerAdjustment, &record,
                                  PayloadOf(&text), 1);
        break;
      }
      case 9:
        replayed = CurrentLayerCellBytes(Canvas());
        // The blur dialog at radius 10 over the unchanged paint.
        SendToBackbone(CDWKBackbone::kMessageUndo, this, 0);
        break;
      case 10: {
        // Previews on the canvas, then Cancel.
        GetUIManager()->ExecuteCommand(kShowColourAdjustment, {}, this);
        CContrastDlg* dialog = Dialog();
        CTN2Control* hue = dialog ? dialog->FindControl(CContrastDlg::kHueSlider) : nullptr;
        if (!hue) return Quit();
        float halfTurn = 0.75f;
        dialog->OnUIMessage(kMessageValueChosen, hue, PayloadOf(&halfTurn), 1);
        break;
      }
      case 11:
        if (Dialog()->GetPreviewState() != CAdjustmentDlgBase::kPreviewStopped) {
          --phase;
          break;
        }
        redBeforeCancel = RedOnScreen();
        Dialog()->Close(1, 1, 0, 0);
        break;
      case 12:
        cancelled = CurrentLayerCellBytes(Canvas());
        redCancelled = RedOnScreen();
        break;
      case 13:
        edgeBefore = EdgeOnScreen();
        GetUIManager()->ExecuteCommand(kShowBlur, {}, this);
        break;
      case 14: {
        auto* blur = dynamic_cast<CBlurDlg*>(
            GetUIManager()->FindPane(CBlurDlg::kPaneId, nullptr, 0, nullptr));
        CTN2Control* radius = blur ? blur->FindControl(CBlurDlg::kRadiusSlider) : nullptr;
        if (!radius) return Quit();
        blurShown = blur->IsShown();
        float ten = 0.1f;
        blur->OnUIMessage(kMessageValueChosen, radius, PayloadOf(&ten), 1);
        blur->Close(1, 1, CAdjustmentDlgBase::kOkButton, 0);
        break;
      }
      case 15: {
        edgeBlurred = EdgeOnScreen();
        // A layer whose record cannot be copied stands in the stack.
        CLayerArray& layers = Canvas()->GetLayerManager()->GetLayers();
        const int index = Canvas()->GetLayerManager()->GetCurrentIndex();
        failing.Resize(Canvas()->GetWidth(), Canvas()->GetHeight());
        real = layers[index];
        layers[index] = &failing;
        GetUIManager()->ExecuteCommand(kShowColourAdjustment, {}, this);
        break;
      }
      case 16: {
        CContrastDlg* dialog = Dialog();
        CTN2Control* hue = dialog ? dialog->FindControl(CContrastDlg::kHueSlider) : nullptr;
        CLayerArray& layers = Canvas()->GetLayerManager()->GetLayers();
        const int index = Canvas()->GetLayerManager()->GetCurrentIndex();
        if (hue) {
          float halfTurn = 0.75f;
          failedPreview = dialog->OnUIMessage(kMessageValueChosen, hue, PayloadOf(&halfTurn), 1);
          layerBack = layers[index] == &failing;
          dialog->Close(1, 1, 0, 0);
        }
        layers[index] = real;
        break;
      }
      default:
        finished = 1;
        Quit();
    }
  }

  void Quit() {
    if (!IsQuitting()) QuitWithoutSaving(*this);
  }

  // Its record cannot be written, so no clone of it can be made.
  class CUncopiedLayer : public CLayer {
   public:
    int WriteRecord(tCStream*) override { return 5; }
  };

  platform::headless::HeadlessPlatform& m_headless;
  int phase = 0;
  CUncopiedLayer failing;
  CLayerBase* real = nullptr;
};

using ProgramColourAdjustmentCheck =
    ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock>;

uint32_t Red(uint32_t argb) { return (argb >> 16) & 0xFFu; }
uint32_t Green(uint32_t argb) { return (argb >> 8) & 0xFFu; }

TEST_F(ProgramColourAdjustmentCheck, TheHueSliderPreviewsOnScreenAndOkAppliesWithOneUndoStep) {
  AdjustingApp app(headless);
  ASSERT_EQ(Run(app), 0);
  ASSERT_EQ(app.finished, 1) << "a step never came";
  EXPECT_EQ(app.shown, 1) << "the command opened no dialog";
  ASSERT_FALSE(app.original.empty());
  EXPECT_GT(Red(app.redBefore), Green(app.redBefore)) << "red paint on screen";
  EXPECT_EQ(app.previewResult, 0);
  EXPECT_EQ(app.previewed, app.original) << "the preview changed the layer";
  EXPECT_TRUE(app.cloneMade);
  EXPECT_FALSE(app.cloneInStack) << "the preview's clone stayed in the stack";
  EXPECT_EQ(app.regionAfterNudge, app.regionBefore) << "a move under 5 pixels dragged the region";
  EXPECT_NE(app.regionBefore, app.region) << "the drag did not move the previewed part";
  EXPECT_LT(Red(app.pictureAfter), Green(app.pictureAfter)) << "the dialog shows no new hue";
  EXPECT_GT(Red(app.redRightAfter), Green(app.redRightAfter))
      << "the canvas changed before the pause";
  EXPECT_GE(app.ticksInState[CAdjustmentDlgBase::kPreviewWaiting] * 20, 200 - 20)
      << "the canvas preview did not wait for the pause";
  EXPECT_GT(app.ticksInState[CAdjustmentDlgBase::kPreviewDrawing], 1)
      << "the canvas preview came in one piece";
  EXPECT_LT(Red(app.redPreviewed), Green(app.redPreviewed)) << "the preview shows no new hue";
  // The view shows the red paint but not the blue, whose tiles lie wholly
  // out of view: only the red is previewed.
  ASSERT_LE(app.visible.right, 1280 * 5 / 8) << "the blue paint is in view";
  ASSERT_GT(app.visible.bottom, kInViewRow);
  EXPECT_LT(Red(app.redComposed), Green(app.redComposed)) << "the red paint was not previewed";
  EXPECT_EQ(app.blueComposed, app.blueComposedBefore) << "paint out of view was previewed";
  EXPECT_NE(app.applied, app.original);
  EXPECT_LT(Red(app.redApplied), Green(app.redApplied)) << "OK shows no new hue";
  EXPECT_EQ(app.undone, 0);
  EXPECT_EQ(app.afterUndo, app.original);
  EXPECT_EQ(app.redone, 0);
  EXPECT_EQ(app.afterRedo, app.applied);
  EXPECT_EQ(app.replayed, app.applied) << "the replayed event differs from OK";
  ASSERT_EQ(app.recorded.size(), 1u) << "OK while recording writes one event";
  EXPECT_NE(app.recorded[0].find(u"\tCommandID: LayerAdjustment\tID: 0x000000000\tIdx: 0"
                                 u"\tContrast: 0\tBrightness: 0\tSaturation: 0\tHue Shift: 0.5"
                                 u"\tFlatten: NO\tColourize: NO"),
            std::u16string::npos);
  EXPECT_FALSE(app.cloneSeenInStack) << "the clone stood in the stack after a tick";
  EXPECT_EQ(app.cancelled, app.original) << "Cancel after the canvas preview changed the layer";
  EXPECT_LT(Red(app.redBeforeCancel), Green(app.redBeforeCancel)) << "no canvas preview";
  EXPECT_EQ(app.redCancelled, app.redBefore) << "Cancel left the preview on screen";
  ASSERT_EQ(app.edgeBefore.size(), app.edgeBlurred.size());
  EXPECT_EQ(app.blurShown, 1) << "the blur command showed no dialog";
  EXPECT_NE(app.edgeBlurred, app.edgeBefore) << "the blur left the edge as it was";
  // The hard step from paper to red becomes a ramp: some pixel lies between.
  int between = 0;
  for (uint32_t pixel : app.edgeBlurred)
    between += Green(pixel) > 0x30 && Green(pixel) < 0xD0 ? 1 : 0;
  EXPECT_GT(between, 0) << "no softened pixel at the edge";
  EXPECT_EQ(app.failedPreview, 5) << "a clone that cannot be made is reported";
  EXPECT_TRUE(app.layerBack) << "the layer left the stack";
}

}  // namespace
