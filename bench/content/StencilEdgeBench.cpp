// A stroke of 1000 points sliding along a turned ruler: the time the edge
// walk takes for each point, beside the time of each point of a plain oil
// stroke without stencils laying the same line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/BesideFloor.h"
#include "bench/tools/StrokeBenchCanvas.h"
#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "document/project/ProjectInfo.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Widget.h"
#include "paint/cells/PaintCellMap.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/OilPaintNew.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr int kPoints = 1000;
// The project's figure for one stroke point, in milliseconds.
constexpr double kStrokePointFigure = 3.0;
constexpr float kTurns = 0.05f;

// A ruler at the canvas centre turned by 0.05, twice its size, over a
// canvas whose cells land one to one on the window.
struct SRulerBed {
  SRulerBed() {
    canvas.Init();
    CProjectInfo painting;
    painting.width = kWidth;
    painting.height = kHeight;
    canvas.SetUpForSize(painting);
    view.SetSize(kWidth, kHeight, 0);
    container.SetSize(kWidth, kHeight, 0);
    container.SetVisible(1, 0);
    canvas.SetWidget(&view);
    manager.SetCanvas(&canvas);
    manager.SetContainer(&container);
    auto* ruler = new CFrisketWidget;
    ruler->SetHost(&manager);
    ruler->SetShape(CFrisketWidget::kShapeRuler);
    ruler->SetMode(CFrisketWidget::kModeRuler, 0);
    ruler->SetRulerLength(500.0f, 0);
    manager.AddStencil(ruler, 2.0f, kTurns, {});
  }
  // Points 10 cells inside the ruler's upper side, along it: the stroke
  // presses against the side all the way.
  tCPointF Aim(int i) const {
    const float a = kTurns * 6.2831855f;
    const float along = -450.0f + 900.0f * static_cast<float>(i) / (kPoints - 1);
    const float across = -65.0f + 10.0f;
    return {kWidth / 2.0f + along * std::cos(a) - across * std::sin(a),
            kHeight / 2.0f + along * std::sin(a) + across * std::cos(a)};
  }

  CCanvas canvas;
  CWidget view;
  CWidget container;
  CTN3FrisketManager manager;
};

double Percentile(std::vector<double> times, int percent) {
  if (times.empty()) return 0.0;
  std::sort(times.begin(), times.end());
  return times[times.size() * percent / 100];
}

SStrokePoint Sample(tCPointF at) {
  SStrokePoint p;
  p.x = at.x;
  p.y = at.y;
  p.pressure = 0.8f;
  p.flags = 1;
  return p;
}

// The oil brush laying the same points on a bench canvas.
struct SPlainBed {
  SPlainBed() : cells(kWidth, kHeight), grain(64, 64), grainNav(&grain), canvas(kWidth, kHeight) {
    BuildStrokeFalloffTable();
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) grainNav.GetRow(y)[x] = static_cast<uint8_t>((x * 37 + y * 91) & 255);
    target.paintCells = &cells;
    target.grain = &grainNav;
    target.grainStrength = 256;
    tool.SettingsChanged();
    tool.SetSize(0.3f);
  }
  platform::headless::HeadlessPlatform platform;
  CPaintCellMap cells;
  CImage8 grain;
  CImNav8 grainNav;
  CStrokeBenchCanvas canvas;
  SStrokeTarget target;
  COilPaintNew tool;
};

void BM_StencilEdgeFollowPerPoint(benchmark::State& state) {
  SRulerBed ruler;
  SPlainBed plain;
  std::vector<double> follow, stroke;
  tCArray<tCPointF> points;
  double ledPoints = 0.0;
  float lastX = 0.0f;
  for (auto _ : state) {
    ruler.manager.BeginStroke();
    ruler.manager.ConstrainPoint(ruler.Aim(0), &points);
    plain.tool.StrokeStart(&plain.canvas, plain.target, Sample(ruler.Aim(0)));
    for (int i = 1; i < kPoints; ++i) {
      const tCPointF aim = ruler.Aim(i);
      double start = SecondsNow(Timing::kThread);
      ruler.manager.ConstrainPoint(aim, &points);
      follow.push_back(SecondsNow(Timing::kThread) - start);
      ledPoints += points.GetCount();
      if (points.GetCount() > 0) lastX = points[points.GetCount() - 1].x;
      plain.platform.GetClock().AdvanceMilliseconds(8);
      SStrokePoint p = Sample(aim);
      start = SecondsNow(Timing::kThread);
      plain.tool.StrokePoint(&plain.canvas, plain.target, &p, 1);
      stroke.push_back(SecondsNow(Timing::kThread) - start);
    }
    plain.tool.StrokeEnd(&plain.canvas, plain.target, Sample(ruler.Aim(kPoints - 1)));
    plain.cells.ClearTiles();
  }
  const double followP99 = Percentile(follow, 99) * 1000.0;
  const double strokeP99 = Percentile(stroke, 99) * 1000.0;
  state.counters["follow_p99_ms"] = followP99;
  state.counters["plain_stroke_p99_ms"] = strokeP99;
  // At most 0.1 of the stroke-point figure.
  state.counters["follow_over_figure"] = followP99 / kStrokePointFigure;
  state.counters["follow_over_plain"] = strokeP99 > 0.0 ? followP99 / strokeP99 : 0.0;
  // The walk kept to the side: points handed out per input point, and how
  // far along the stroke ended (the aims end at 1049).
  state.counters["points_per_input"] = ledPoints / static_cast<double>(follow.size());
  state.counters["end_x"] = lastX;
}
BENCHMARK(BM_StencilEdgeFollowPerPoint)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
