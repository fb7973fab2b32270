// A layer's paint moved and scaled on the canvas of the running program:
// the transform overlay follows keys and the wheel, the window shows the
// layer through the live transform while its cells stay, and Enter bakes
// the transform into the cells once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/LayerXFormState.h"
#include "platform/VirtualKeys.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/paint/PaintMapTesting.h"
#include "ui/manager/UIBaseObject.h"

namespace {

using WindowImage = platform::headless::HeadlessBackend::WindowImage;

constexpr uint32_t kMessageBeginTransform = 0xFF001020u;
constexpr uint32_t kMessageTransformEnds = 0xFF001021u;
constexpr PixelARGB kRed = 0xFFFF0000u;
constexpr int kRadius = 30;
constexpr int kTickLimit = 200;

// Hears what the interface hears of the layer transform.
class TransformWatch : public CTN3UIBaseObject {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == kMessageTransformEnds) ends.push_back(payload);
    return 0;
  }
  std::vector<int64_t> ends;
};

// The window pixel that shows the middle of the cell.
tCPoint WindowPixelOf(CCanvas* canvas, int x, int y) {
  const tCPointF at =
      canvas->CanvasToWindow({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
  const tCPoint widget = canvas->GetWidget()->GetFrame().TopLeft();
  return {widget.x + static_cast<int>(std::floor(at.x)),
          widget.y + static_cast<int>(std::floor(at.y))};
}

// A red disc painted into the layer's cells.
void PaintDisc(CPaintCellMap& map, tCPoint centre) {
  for (int y = -kRadius; y <= kRadius; ++y)
    for (int x = -kRadius; x <= kRadius; ++x)
      if (x * x + y * y <= kRadius * kRadius)
        PutCell(map, centre.x + x, centre.y + y, {kRed, 200, 0, 0});
}

// Paints the disc and starts its transform on the first tick, then types
// Shift+Right twice and turns the wheel once with Control held over the
// disc; two ticks after that it notes the window and the live transform
// and presses Enter; a few ticks later it notes the cells and quits.
class TransformingApp : public CDWKApp {
 public:
  explicit TransformingApp(platform::headless::HeadlessPlatform& headless)
      : m_headless(headless) {}

  int TickHook() override {
    // Counting ticks, it wants every one.
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    const platform::WindowHandle window = GetMainWindow()->GetHandle();
    if (ticks == 1) {
      watch = std::make_unique<TransformWatch>();
      centre = {canvas->GetWidth() / 2 - 100, canvas->GetHeight() / 2};
      PaintDisc(*Layer()->GetPaintCellMap(), centre);
      SendToBackbone(CDWKBackbone::kMessageRedraw, this, 1);
      began = SendToBackbone(kMessageBeginTransform, this, 0);
      targetIsLayer = GetBackbone()->GetTransformOverlay().GetTarget() == Layer();
      overlayFollowsCanvas = GetBackbone()->GetTransformOverlay().GetCanvas() ==
                             static_cast<CStrokeCanvas*>(canvas);
      // The key state changes as the key is injected: each held key is let
      // go a tick after the keys it modifies.
      backend.InjectKey(window, platform::kKeyShift, true);
      for (int i = 0; i < 2; ++i) {
        backend.InjectKey(window, platform::kKeyRight, true);
        backend.InjectKey(window, platform::kKeyRight, false);
      }
    } else if (ticks == 2) {
      backend.InjectKey(window, platform::kKeyShift, false);
      backend.InjectKey(window, platform::kKeyControl, true);
      const tCPoint over = WindowPixelOf(canvas, centre.x + 20, centre.y);
      backend.InjectWheel(window, 120, over.x, over.y);
    } else if (ticks == 3) {
      backend.InjectKey(window, platform::kKeyControl, false);
    } else if (ticks == 5) {
      live = GetBackbone()->GetRenderer()->GetLayerXFormState();
      cellsWhileLive = CellAt(*Layer()->GetPaintCellMap(), centre.x, centre.y) != nullptr;
      endsWhileLive = watch->ends;
      backend.GetWindowImage(window, during);
      moved = WindowPixelOf(canvas, centre.x + 18 + kRadius, centre.y);
      left = WindowPixelOf(canvas, centre.x - kRadius + 2, centre.y);
      // Enter arrives as a character, as the keyboard gives it.
      backend.InjectKey(window, platform::kKeyReturn, true);
      backend.InjectChar(window, u'\r');
      backend.InjectKey(window, platform::kKeyReturn, false);
    } else if (ticks == 9 || ticks >= kTickLimit) {
      Finish(canvas);
    }
    return result;
  }

  CLayer* Layer() {
    CLayerManager* layers = GetBackbone()->GetCanvas()->GetLayerManager();
    return dynamic_cast<CLayer*>(layers->GetLayer(layers->GetCurrentIndex()));
  }

  int ticks = 0;
  int began = -1;
  bool targetIsLayer = false;
  bool overlayFollowsCanvas = false;
  bool cellsWhileLive = false;
  tCPoint centre;
  SLayerXFormState live;
  SLayerXFormState afterwards;
  std::vector<int64_t> endsWhileLive, ends;
  WindowImage during, after;
  // Window pixels of a cell at the right of the disc where it went, and
  // one at the left of where it was.
  tCPoint moved, left;
  // The layer's cells at the end and the disc baked through the live
  // transform into a map of its own, each cell's colour.
  std::vector<PixelARGB> cells, expected;
  int overlayActive = -1;

 private:
  void Finish(CCanvas* canvas) {
    if (IsQuitting()) return;
    m_headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), after);
    afterwards = GetBackbone()->GetRenderer()->GetLayerXFormState();
    ends = watch->ends;
    overlayActive = GetBackbone()->GetTransformOverlay().IsActive();
    const int width = canvas->GetWidth();
    const int height = canvas->GetHeight();
    CPaintCellMap baked(width, height);
    PaintDisc(baked, centre);
    baked.TransformInto(live, width, height, nullptr);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const CPaintCell* mine = CellAt(*Layer()->GetPaintCellMap(), x, y);
        const CPaintCell* theirs = CellAt(baked, x, y);
        cells.push_back(mine ? mine->colour : 0u);
        expected.push_back(theirs ? theirs->colour : 0u);
      }
    watch.reset();
    QuitWithoutSaving(*this);
  }

  platform::headless::HeadlessPlatform& m_headless;
  std::unique_ptr<TransformWatch> watch;
};

class LiveLayerTransform
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  static uint32_t Pixel(const WindowImage& image, tCPoint p) {
    return image.pixels[p.y * image.width + p.x] & 0xFFFFFFu;
  }
};

TEST_F(LiveLayerTransform, KeysAndTheWheelMoveAndScaleTheLayerLiveAndEnterBakesIt) {
  TransformingApp app(headless);
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit);
  EXPECT_EQ(app.began, 0);
  EXPECT_TRUE(app.targetIsLayer) << "the painted layer is the overlay's target";
  EXPECT_TRUE(app.overlayFollowsCanvas);

  // Two steps of ten cells and a wheel step's scale about the frame's
  // centre, as the renderer draws them; the cells stayed meanwhile.
  EXPECT_EQ(app.live.targetLayer, 0);
  // The renderer scales about the canvas centre, the overlay about the
  // frame's (the disc's, half a cell off its centre cell): the offset makes
  // up the difference.
  const float grown = app.live.scaleX - 1.0f;
  EXPECT_GT(grown, 0.0f);
  EXPECT_NEAR(app.live.offsetX, 20.0f + grown * 99.5f, 1e-4f);
  EXPECT_NEAR(app.live.offsetY, grown * -0.5f, 1e-4f);
  EXPECT_EQ(app.live.scaleY, app.live.scaleX);
  EXPECT_TRUE(app.cellsWhileLive);
  EXPECT_TRUE(app.endsWhileLive.empty()) << "nothing was announced before the end";

  // The window showed the disc flat where it went and the paper where it
  // was.
  const tCPoint moved = app.moved;
  const tCPoint left = app.left;
  EXPECT_EQ(Pixel(app.during, moved), 0xFF0000u);
  EXPECT_GT(Pixel(app.during, left) & 0xFF00u, 0xC000u) << std::hex << Pixel(app.during, left);

  // Enter announced the end once, as applied, and the cells took the very
  // transform the renderer showed.
  EXPECT_EQ(app.ends, std::vector<int64_t>{1});
  EXPECT_EQ(app.afterwards.targetLayer, SLayerXFormState::kNoLayer);
  EXPECT_EQ(app.overlayActive, 0);
  ASSERT_EQ(app.cells.size(), app.expected.size());
  EXPECT_TRUE(app.cells == app.expected);
  // The baked paint shows lit where it went.
  EXPECT_GT(Pixel(app.after, moved) & 0xFF0000u, 0x800000u) << std::hex << Pixel(app.after, moved);
  EXPECT_LT(Pixel(app.after, moved) & 0xFF00u, 0x8000u) << std::hex << Pixel(app.after, moved);
}

// Paints the disc, picks the move tool by message and drags the disc with
// the pointer; Enter bakes the move, Control+Z undoes it, and the cells
// are noted after each.
class DraggingApp : public CDWKApp {
 public:
  using Step = platform::headless::HeadlessBackend::InputStep;
  static constexpr uint32_t kMessagePickTool = 0xFF000032u;
  static constexpr int kMoveTool = 4910;
  static constexpr int kDrag = 30;

  explicit DraggingApp(platform::headless::HeadlessPlatform& headless) : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CCanvas* canvas = GetBackbone()->GetCanvas();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    const platform::WindowHandle window = GetMainWindow()->GetHandle();
    if (ticks == 1) {
      centre = {canvas->GetWidth() / 2, canvas->GetHeight() / 2 - 60};
      PaintDisc(*Layer()->GetPaintCellMap(), centre);
      original = Cells(canvas);
      SendToBackbone(CDWKBackbone::kMessageRedraw, this, 1);
      SendToBackbone(kMessagePickTool, this, kMoveTool);
      // Presses right after the window came up are ignored.
      m_headless.GetClock().AdvanceMilliseconds(1000);
      const tCPoint from = WindowPixelOf(canvas, centre.x, centre.y);
      std::vector<Step> steps{Step::Move(from.x, from.y), Step::Button(0, true, from.x, from.y)};
      for (int dx = 5; dx <= kDrag; dx += 5) steps.push_back(Step::Move(from.x + dx, from.y));
      steps.push_back(Step::Button(0, false, from.x + kDrag, from.y));
      backend.ScriptInput(window, steps);
    } else if (ticks == 4) {
      dragged = GetBackbone()->GetRenderer()->GetLayerXFormState();
      overlayAfterDrag = GetBackbone()->GetTransformOverlay().IsActive();
      backend.InjectKey(window, platform::kKeyReturn, true);
      backend.InjectChar(window, u'\r');
      backend.InjectKey(window, platform::kKeyReturn, false);
    } else if (ticks == 7) {
      baked = Cells(canvas);
      backend.InjectKey(window, platform::kKeyControl, true);
      backend.InjectKey(window, 'Z', true);
      backend.InjectKey(window, 'Z', false);
    } else if (ticks == 8) {
      backend.InjectKey(window, platform::kKeyControl, false);
    } else if (ticks == 11 || ticks >= kTickLimit) {
      if (IsQuitting()) return result;
      undone = Cells(canvas);
      QuitWithoutSaving(*this);
    }
    return result;
  }

  CLayer* Layer() {
    CLayerManager* layers = GetBackbone()->GetCanvas()->GetLayerManager();
    return dynamic_cast<CLayer*>(layers->GetLayer(layers->GetCurrentIndex()));
  }
  std::vector<PixelARGB> Cells(CCanvas* canvas) {
    std::vector<PixelARGB> colours;
    for (int y = 0; y < canvas->GetHeight(); ++y)
      for (int x = 0; x < canvas->GetWidth(); ++x) {
        const CPaintCell* cell = CellAt(*Layer()->GetPaintCellMap(), x, y);
        colours.push_back(cell ? cell->colour : 0u);
      }
    return colours;
  }

  int ticks = 0;
  tCPoint centre;
  SLayerXFormState dragged;
  int overlayAfterDrag = -1;
  std::vector<PixelARGB> original, baked, undone;

 private:
  platform::headless::HeadlessPlatform& m_headless;
};

TEST_F(LiveLayerTransform, APointerDragMovesThePickedLayerAndOneUndoRestoresItsCells) {
  DraggingApp app(headless);
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit);
  // The press picked the layer and dragged it by the pointer's travel at
  // the view's zoom, and the frame stayed up for the keys.
  EXPECT_EQ(app.dragged.targetLayer, 0);
  EXPECT_GT(app.dragged.offsetX, 0.0f);
  EXPECT_EQ(app.dragged.offsetY, 0.0f);
  EXPECT_EQ(app.overlayAfterDrag, 1);
  ASSERT_EQ(app.baked.size(), app.original.size());
  EXPECT_NE(app.baked, app.original) << "Enter baked the move into the cells";
  EXPECT_EQ(app.undone, app.original) << "one undo step restores every cell";
}

// Three layers, each with a disc of its own, moved as one by the keys
// through the whole stack's transform; Enter bakes it and undo takes it
// back in one step.
class StackMovingApp : public CDWKApp {
 public:
  static constexpr uint32_t kMessageUndo = 0xFF000007u;
  static constexpr int kLayers = 3;

  explicit StackMovingApp(platform::headless::HeadlessPlatform& headless)
      : m_headless(headless) {}

  int TickHook() override {
    TickDemand().RequestTick();
    const int result = CDWKApp::TickHook();
    ++ticks;
    CLayerManager* layers = GetBackbone()->GetCanvas()->GetLayerManager();
    platform::headless::HeadlessBackend& backend = m_headless.GetBackend();
    const platform::WindowHandle window = GetMainWindow()->GetHandle();
    if (ticks == 1) {
      const CLayerBase* bottom = layers->GetLayer(0);
      const tCPoint middle(bottom->GetWidth() / 2, bottom->GetHeight() / 2);
      for (int i = 0; i < kLayers; ++i) {
        // Unrecorded, so that undo has the transform's step alone to undo.
        if (i > 0) layers->AddLayer(1, 0, CLayerBase::kKindPaint, i, 0);
        PaintDisc(*Paint(layers, layers->GetCurrentIndex())->GetPaintCellMap(),
                  middle + tCPoint(80 * (i - 1), 0));
      }
      count = layers->GetLayerCount();
      original = Cells(layers);
      SendToBackbone(CDWKBackbone::kMessageRedraw, this, 1);
      began = SendToBackbone(kMessageBeginTransform, this, -1);
      targetIsStack = GetBackbone()->GetTransformOverlay().GetTarget() == layers;
      backend.InjectKey(window, platform::kKeyShift, true);
      backend.InjectKey(window, platform::kKeyDown, true);
      backend.InjectKey(window, platform::kKeyDown, false);
    } else if (ticks == 2) {
      backend.InjectKey(window, platform::kKeyShift, false);
    } else if (ticks == 4) {
      backend.InjectKey(window, platform::kKeyReturn, true);
      backend.InjectChar(window, u'\r');
      backend.InjectKey(window, platform::kKeyReturn, false);
    } else if (ticks == 7) {
      baked = Cells(layers);
      SendToBackbone(kMessageUndo, this, 0);
    } else if (ticks == 11 || ticks >= kTickLimit) {
      if (IsQuitting()) return result;
      undone = Cells(layers);
      QuitWithoutSaving(*this);
    }
    return result;
  }

  static CLayer* Paint(CLayerManager* layers, int index) {
    return dynamic_cast<CLayer*>(layers->GetLayer(index));
  }
  // Every layer's cells, one vector a layer.
  std::vector<std::vector<PixelARGB>> Cells(CLayerManager* layers) {
    std::vector<std::vector<PixelARGB>> all;
    for (int i = 0; i < layers->GetLayerCount(); ++i) {
      CLayer* layer = Paint(layers, i);
      all.emplace_back();
      if (!layer) continue;
      for (int y = 0; y < layer->GetHeight(); ++y)
        for (int x = 0; x < layer->GetWidth(); ++x) {
          const CPaintCell* cell = CellAt(*layer->GetPaintCellMap(), x, y);
          all.back().push_back(cell ? cell->colour : 0u);
        }
    }
    return all;
  }

  int ticks = 0;
  int began = -1;
  int count = 0;
  bool targetIsStack = false;
  std::vector<std::vector<PixelARGB>> original, baked, undone;

 private:
  platform::headless::HeadlessPlatform& m_headless;
};

TEST_F(LiveLayerTransform, TheWholeStackMovesAsOneAndOneUndoRestoresEveryLayer) {
  StackMovingApp app(headless);
  ASSERT_EQ(Run(app), 0);
  ASSERT_LT(app.ticks, kTickLimit);
  ASSERT_EQ(app.count, StackMovingApp::kLayers);
  EXPECT_EQ(app.began, 0);
  EXPECT_TRUE(app.targetIsStack) << "the layer stack is the overlay's target";
  ASSERT_EQ(app.baked.size(), app.original.size());
  for (size_t i = 0; i < app.original.size(); ++i)
    EXPECT_NE(app.baked[i], app.original[i]) << "layer " << i << " moved";
  EXPECT_EQ(app.undone, app.original) << "one undo step restores every layer";
}

}  // namespace
