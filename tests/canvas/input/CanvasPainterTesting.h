#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "canvas/input/CanvasPointerInput.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/app/TabletManager.h"
#include "framework/app/WinWindow.h"
#include "framework/base/CmdTarget.h"
#include "framework/widgets/Backdrop.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/undo/UndoManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/paint/PaintMapTesting.h"
#include "tools/OilPaintNew.h"
#include "tools/base/StrokeFalloffTable.h"

// The backbone and the backdrop as a press reaches them: the renderer, the
// current tool, a new layer of a kind above the current one, the current
// colour; every message is noted. Each sample of a stroke lets 20 ms pass,
// as a pen's packets come.
class PainterHub : public CLayerBackbone, public tCCmdTarget {
 public:
  struct SNote {
    uint32_t code;
    int64_t payload;
  };

  PainterHub(platform::headless::HeadlessPlatform& headless, CCanvas& canvas)
      : m_headless(headless), m_canvas(canvas) {
    SetLayerBackbone(this);
    SetBackboneTarget(this);
    SetBackdropTarget(this);
  }
  ~PainterHub() override {
    SetLayerBackbone(nullptr);
    SetBackboneTarget(nullptr);
    SetBackdropTarget(nullptr);
  }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CTN3Renderer* GetRenderer() override { return renderer; }
  int ExecuteCommand(uint32_t id, int64_t, tCCmdTarget*) override {
    commands.push_back(id);
    return 0;
  }

  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    notes.push_back({code, payload});
    if (onMessage) onMessage(code);
    switch (code) {
      case CCanvasPointerInput::kNoticeStrokeSample:
        m_headless.GetClock().AdvanceMilliseconds(20);
        if (onSample) onSample();
        return 0;
      case CCanvasPointerInput::kMessageAddLayer: {
        CLayerManager* layers = m_canvas.GetLayerManager();
        const int above = layers->ClampCurrentIndex() + 1;
        return layers->AddLayer(1, 0, static_cast<int>(payload), above, 0);
      }
      case CCanvasPointerInput::kQueryCurrentColour:
        *PointerOf<uint32_t>(payload) = currentColour;
        return 0;
      case 0xFF0010E9u:
        *PointerOf<CToolBase*>(payload) = currentTool;
        return 0;
      case CCanvas::kQueryCanvas:
        *PointerOf<CCanvas*>(payload) = &m_canvas;
        return 0;
      case CCanvas::kMessageZoomShown:
      case CCanvas::kMessageRotationShown:
      case CCanvas::kMessageFitView:
        return routeViewToCanvas ? m_canvas.OnMessage(code, this, payload, 1) : 0;
      default:
        return 0;
    }
  }
  int Count(uint32_t code) const {
    int n = 0;
    for (const SNote& note : notes) n += note.code == code;
    return n;
  }

  CTN3Renderer* renderer = nullptr;
  CToolBase* currentTool = nullptr;
  // Called with every stroke sample, to look at the painting mid-stroke.
  std::function<void()> onSample;
  // Called with every message's code first.
  std::function<void(uint32_t)> onMessage;
  uint32_t currentColour = 0xFF102030u;
  // The view's messages reach the canvas, as the backbone routes them.
  bool routeViewToCanvas = false;
  // The commands run, in order.
  std::vector<uint32_t> commands;
  std::vector<SNote> notes;

 private:
  platform::headless::HeadlessPlatform& m_headless;
  CCanvas& m_canvas;
};

// A main window of 400 x 300 whose canvas widget (id 5 at (20, 10),
// 360 x 280) shows a canvas of 100 x 80 on white paper, the oil brush
// current and the pointer input routing the widget's presses.
class CanvasPainterFixture : public ::testing::Test {
 protected:
  using Step = platform::headless::HeadlessBackend::InputStep;
  using PenStep = platform::headless::HeadlessBackend::PenStep;
  static constexpr int kWidth = 100;
  static constexpr int kHeight = 80;
  static constexpr int kWidgetLeft = 20;
  static constexpr int kWidgetTop = 10;

  void SetUp() override {
    BuildStrokeFalloffTable();
    backend().AttachPen(true);
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 400, 300, "Canvas", 1), 0);
    ASSERT_EQ(app.PostInit(), 0);
    shown = new CWidget();
    shown->SetId(CCanvas::kCanvasWidgetId);
    shown->SetPosition(kWidgetLeft, kWidgetTop, 0);
    shown->SetSize(360, 280, 0);
    shown->SetHitTestable(1);
    backdrop->AddChild(shown, 0);
    backdrop->SetReady();
    ASSERT_EQ(renderer.SetUp(), 0);
    hub.renderer = &renderer;
    hub.currentTool = &oil;
    ASSERT_EQ(canvas.Init(), 0);
    NewPainting(kWidth, kHeight);
    canvas.SetUndoManager(&undo);
    canvas.SetPointerRouter(&input);
    ASSERT_EQ(canvas.InstallDisplayCallbacks(shown), 0);
    ASSERT_EQ(canvas.OnMessage(CCanvas::kMessageToolChanged, nullptr, 0, 1), 0);
    // A small nib keeps the path's paint near the path.
    oil.SetSize(0.1f);
    oil.SettingsChanged();
    platform::headless::RunUntilIdle(1000);
    // Presses right after the window came up are ignored.
    Advance(500);
  }
  void TearDown() override {
    app.DestroyTabletManager();
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    SetPenInverted(0);
  }

  // An empty painting of the size on plain white paper, its history new.
  void NewPainting(int width, int height) {
    CProjectInfo description;
    description.width = width;
    description.height = height;
    ASSERT_EQ(canvas.SetUpForSize(description), 0);
    CCanvasInfo paper;
    paper.colour = 0xFFFFFFFFu;
    paper.opacity = 255;
    paper.grainDepth = 0.0f;
    canvas.GetLayerManager()->ExchangeCanvasInfo(&paper, 1);
    ASSERT_EQ(undo.Reset(width, height, &canvas), 0);
  }

  platform::headless::HeadlessBackend& backend() { return headless.GetBackend(); }
  platform::WindowHandle handle() { return GetMainWindow()->GetHandle(); }
  void Advance(int milliseconds) { headless.GetClock().AdvanceMilliseconds(milliseconds); }

  // The window pixel that shows the middle of a cell.
  tCPoint WindowPixelOf(tCPointF cell) {
    const tCPointF at = canvas.CanvasToWindow(cell);
    return {kWidgetLeft + static_cast<int>(std::floor(at.x)),
            kWidgetTop + static_cast<int>(std::floor(at.y))};
  }

  // A pen drag through the cells given, its pressure rising evenly from
  // the first pressure to the last; the tip lifts where it ended.
  void PenDrag(const std::vector<tCPointF>& cells, float from, float to) {
    // The pen comes near over the first cell before its tip touches, so
    // that every drag starts from the same reading.
    PenStep hover;
    const tCPoint start = WindowPixelOf(cells.front());
    hover.x = start.x;
    hover.y = start.y;
    std::vector<Step> steps{Step::Pen(hover)};
    for (size_t i = 0; i < cells.size(); ++i) {
      PenStep pen;
      const tCPoint at = WindowPixelOf(cells[i]);
      pen.x = at.x;
      pen.y = at.y;
      const float t = cells.size() > 1 ? static_cast<float>(i) / (cells.size() - 1) : 0.0f;
      pen.pressure = from + (to - from) * t;
      steps.push_back(Step::Pen(pen));
    }
    PenStep lift;
    lift.x = steps.back().x;
    lift.y = steps.back().y;
    lift.pressure = 0.0f;
    steps.push_back(Step::Pen(lift));
    backend().ScriptInput(handle(), steps);
    platform::headless::RunUntilIdle(5000);
    ASSERT_EQ(backend().GetScriptedStepsLeft(), 0);
  }
  // Cells along a straight line, a cell apart.
  static std::vector<tCPointF> Line(tCPointF a, tCPointF b, int count) {
    std::vector<tCPointF> cells;
    for (int i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) / (count - 1);
      cells.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    return cells;
  }

  CLayer* CurrentPaintLayer() {
    return dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetCurrentLayer());
  }
  int Depth(int x, int y) {
    CLayer* layer = CurrentPaintLayer();
    CPaintCell* cell = layer ? CellAt(*layer->GetPaintCellMap(), x, y) : nullptr;
    return cell ? cell->depth : 0;
  }
  std::vector<int> Depths() {
    std::vector<int> all;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) all.push_back(Depth(x, y));
    return all;
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CBackdrop* backdrop = nullptr;
  CWidget* shown = nullptr;
  CCanvas canvas;
  PainterHub hub{headless, canvas};
  CTN3Renderer renderer;
  CDWKUndoManager undo;
  COilPaintNew oil;
  CCanvasPointerInput input;
};
