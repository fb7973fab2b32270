#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "document/project/ProjectInfo.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"
#include "paint/Layer.h"
#include "paint/LayerBackbone.h"
#include "paint/cells/PaintCellNav.h"
#include "tools/base/ToolBase.h"
#include "ui/kit/CursorManager.h"

// One move of the oil brush's outline cursor at a nib radius of 60 window
// pixels over a 1920 x 1080 painting with depth: the old and the new
// outline invalidated, the touched rectangles recomposed and lit by the
// renderer and drawn by the canvas view, and the bead drawn over them;
// beside it the same redraw of the same rectangles alone, in the same run.
// The bead should add at most a quarter.

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A brush of the oil brush's id whose outline is 120 cells across.
class CBenchBrush : public CToolBase {
 public:
  CBenchBrush() : CToolBase(tool_id::kOilBrush) {}
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 120.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  bool GetNibOutline(float, SNibOutline* outline) override {
    outline->size = 120.0f;
    outline->aspect = 0.5f;
    outline->secondForm = 0;
    return true;
  }
  void Hover(float x, float y) {
    SPenSample sample;
    sample.x = x;
    sample.y = y;
    SetCurrentSample(sample);
    NewHd.dir = {1.0f, 0.2f};
  }
};

class CLitBackbone : public CLayerBackbone {
 public:
  CLitBackbone() { renderer.SetUp(); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CTN3Renderer* GetRenderer() override { return &renderer; }
  CTN3Renderer renderer;
};

// The canvas widget keeps what it is asked to repaint.
class CRecordingView : public CWidget {
 public:
  int32_t GetTypeCode() const override { return 0x56494557; }
  void InvalidateRectInFrame(const tCRect& rect, int) override { rects.push_back(rect); }
  std::vector<tCRect> rects;
};

struct SScene {
  CWidget parent;
  CRecordingView* shown = new CRecordingView();
  CLitBackbone backbone;
  CCanvas canvas;
  CBenchBrush brush;
  CImage window{kWidth, kHeight, 0};
  CTN2CursorManager cursors;
  // The two positions the pointer moves between, and the rectangles each
  // move repaints.
  tCPointF at[2] = {{900.0f, 500.0f}, {905.0f, 502.0f}};
  std::vector<tCRect> moves[2];

  SScene() {
    SetLayerBackbone(&backbone);
    parent.SetSize(kWidth, kHeight, 0);
    shown->SetSize(kWidth, kHeight, 0);
    parent.AddChild(shown, 0);
    canvas.SetWidget(shown);
    canvas.Init();
    CProjectInfo description;
    description.width = kWidth;
    description.height = kHeight;
    canvas.SetUpForSize(description);
    canvas.SetViewOrigin(0, 0, 0);
    std::mt19937 engine(5);
    auto* layer = dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetLayer(0));
    CPaintCellNav nav(layer->GetPaintCellMap());
    for (int y = 0; y < kHeight; ++y) {
      nav.Seek(0, y, 1);
      for (int x = 0; x < kWidth; ++x) {
        const PixelARGB colour = (engine() % 200u + 56u) << 24 | (engine() & 0xFFFFFFu);
        nav.WriteCell({colour, static_cast<uint16_t>(engine() & 0x7FF),
                       static_cast<uint8_t>(engine() & 0xFE), static_cast<uint8_t>(engine())});
      }
    }
    nav.ReleaseTiles();
    canvas.SetCurrentTool(&brush);
    cursors.SetCanvas(&canvas);
    Move(0);
    for (const int to : {1, 0}) {
      Move(to);
      moves[to] = shown->rects;
    }
  }
  ~SScene() { SetLayerBackbone(nullptr); }
  // The outline to the position, its repaints recorded.
  void Move(int to) {
    shown->rects.clear();
    brush.Hover(at[to].x, at[to].y);
    cursors.UpdateOutline(nullptr, 0);
  }
  // What the window's repaint of the rectangles costs when the painting
  // under them changed: recomposed and lit, then drawn by the view (the
  // view shows the painting at zoom 1 from its top-left).
  void Redraw(const std::vector<tCRect>& rects) {
    for (const tCRect& rect : rects) {
      canvas.MarkDirtyRect(rect.left, rect.top, rect.right, rect.bottom);
      canvas.RenderAndInvalidate({rect.left, rect.top, rect.right - 1, rect.bottom - 1}, 0);
      CCanvas::DrawView(reinterpret_cast<intptr_t>(&canvas), shown, rect, &window, 255);
    }
  }
};

SScene& Scene() {
  static SScene scene;
  return scene;
}

void BM_OutlineMove(benchmark::State& state) {
  SScene& scene = Scene();
  scene.canvas.SetViewOverlay(&scene.cursors);
  int to = 0;
  for (auto _ : state) {
    scene.Move(to);
    const std::vector<tCRect> touched = scene.shown->rects;
    scene.Redraw(touched);
    to ^= 1;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OutlineMove);

void BM_RedrawOfTheSameRectangles(benchmark::State& state) {
  SScene& scene = Scene();
  scene.canvas.SetViewOverlay(nullptr);
  int to = 0;
  for (auto _ : state) {
    scene.Redraw(scene.moves[to]);
    to ^= 1;
    benchmark::ClobberMemory();
  }
  scene.canvas.SetViewOverlay(&scene.cursors);
}
BENCHMARK(BM_RedrawOfTheSameRectangles);

void BM_InvalidateOnly(benchmark::State& state) {
  SScene& scene = Scene();
  int to = 0;
  for (auto _ : state) {
    scene.Move(to);
    to ^= 1;
  }
  state.counters["rects"] = static_cast<double>(scene.moves[0].size());
}
BENCHMARK(BM_InvalidateOnly);

}  // namespace
