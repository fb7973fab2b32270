// One demonstration stroke of the oil brush in the preview canvas, beside
// the same stroke of the same tool on the painting's own canvas of the
// preview's size, through the backbone, with the same render after it.
// The counter is the painting's time over the preview's: at least 0.91, so
// that the preview takes at most 1.1 times the painting's stroke.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/DWKBackbone.h"
#include "app/ProxyCanvas.h"
#include "bench/BesideFloor.h"
#include "canvas/Canvas.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/base/StrokePoint.h"
#include "framework/imaging/ImNav.h"
#include "framework/widgets/Widget.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/layers/LayerManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolBase.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;
// Sent as the payload of the message that picks the tool.
constexpr int kOilBrush = 4900;
constexpr int kPressureId = 3000000052;

class DemoBench {
 public:
  DemoBench() {
    // The chain stops at the first failure. The tool is picked last, once the painting and the
    // preview exist, and the preview is then told to follow it.
    m_ready = m_backbone.Init() == 0 && MakePainting() && MakePreview() &&
              m_backbone.SendToBackbone(CDWKBackbone::kMessagePickTool, nullptr, kOilBrush) == 0;
    m_proxy.OnMessage(CProxyCanvas::kMessageFollowTool, nullptr, 0, 1);
    // A preview that has no tool after the message would time an empty demonstration, so it counts
    // as not ready.
    m_ready = m_ready && m_proxy.GetCurrentTool();
  }
  bool IsReady() const { return m_ready; }
  void Preview() { m_proxy.PaintToolDemo(0); }
  void ClearPainting() { Layer()->GetPaintCellMap()->ClearTiles(); }
  // The preview's points, laid by the painting's canvas.
  void PaintOnThePainting() {
    CCanvas& canvas = *m_backbone.GetCanvas();
    CToolBase& tool = *m_backbone.GetCurrentTool();
    CImNav8 grain(canvas.GetBlankGrain());
    SStrokeTarget target;
    target.layer = Layer();
    target.paintCells = Layer()->GetPaintCellMap();
    target.grain = &grain;
    // The pressures the preview gives the tool of its weight.
    const float weight = tool.HasProperty(kPressureId)
                             ? std::clamp(tool.GetProperty(kPressureId), 0.0f, 1.0f)
                             : 0.5f;
    // A weight of 0.5 gives 0.75 + 0.2 = 0.95. From a weight of about 0.67 upwards the first term
    // is capped, and the pressure stays at 1.2 before DemoStrokePressure shapes it.
    const float pressure = std::min(weight * 1.5f, 1.0f) + 0.2f;
    // The stroke runs down and to the left from (187.2, 30), 2.4 pixels on each axis per step of
    // t. At t = 50 it is at (67.2, 150), and soon after t = 54 it passes the bottom edge at 160,
    // so the later points lie outside the canvas.
    const float x0 = kWidth * 0.78f, y0 = 30.0f, d = -240.0f / 100.0f;
    auto at = [&](float t, float factor) {
      SStrokePoint p;
      p.x = x0 + t * d;
      p.y = y0 - t * d;
      p.pressure = DemoStrokePressure(pressure * factor, weight);
      p.flags = 1;
      return p;
    };
    SStrokePoint point = at(0, 1);
    tool.StrokeStart(&canvas, target, point);
    tool.StrokePoint(&canvas, target, &point, 0);
    // Paired by index with the factors below: full pressure up to t = 20, then a taper to a tenth
    // at t = 100. The two arrays and the loop's bound must keep the same length.
    const float steps[] = {3, 7, 15, 20, 50, 77, 94, 98, 100};
    const float factors[] = {1, 1, 1, 1, 0.8f, 0.6f, 0.4f, 0.25f, 0.1f};
    for (int i = 0; i < 9; ++i) {
      point = at(steps[i], factors[i]);
      tool.StrokePoint(&canvas, target, &point, 0);
    }
    tool.StrokeEnd(&canvas, target, at(102, 0.1f));
    // Part of the timed work, so that the painting's side includes bringing the stroke into the
    // composite.
    canvas.RenderLayerToComposite(-1, 1, 1);
  }

 private:
  // A missing layer stays null through the cast, which is what MakePainting tests as its last
  // condition.
  CLayer* Layer() {
    return static_cast<CLayer*>(m_backbone.GetCanvas()->GetLayerManager()->GetLayer(0));
  }
  bool MakePainting() {
    m_backbone.GetCanvas()->SetWidget(&m_shown);
    CProjectInfo request;
    request.width = kWidth;
    request.height = kHeight;
    return m_backbone.SendToBackbone(CDWKBackbone::kMessageNewPainting, nullptr,
                                     PayloadOf(&request)) == 0 &&
           Layer();
  }
  bool MakePreview() {
    m_paper.colour = 0xFFFFFFFFu;
    m_paper.opacity = 255;
    CProjectInfo description;
    description.width = kWidth;
    description.height = kHeight;
    description.canvasInfo = &m_paper;
    return m_proxy.Init() == 0 && m_proxy.SetUpForSize(description) == 0;
  }

  // Members are destroyed in reverse order, so the widget lent to the backbone's canvas and the
  // paper lent to the preview outlive their borrowers, and the headless platform outlives them
  // all.
  platform::headless::HeadlessPlatform m_headless;
  CApp m_app;
  CWidget m_shown;
  CDWKBackbone m_backbone;
  CCanvasInfo m_paper;
  CProxyCanvas m_proxy;
  bool m_ready = false;
};

void BM_PreviewDemoStrokeBesidePainting(benchmark::State& state) {
  DemoBench bench;
  if (!bench.IsReady()) {
    state.SkipWithError("the backbone or the preview could not be set up");
    return;
  }
  // The preview is the pass and the painting the floor. The painting's cells are emptied, untimed,
  // before each floor, so that its stroke does not land on the paint of the iteration before.
  TimeBesideFloor(
      state, Timing::kThread, "painting_over_preview", [] {}, [&] { bench.Preview(); },
      [&] { bench.PaintOnThePainting(); }, [&] { bench.ClearPainting(); });
}
BENCHMARK(BM_PreviewDemoStrokeBesidePainting)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
