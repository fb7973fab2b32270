// The automatic painter: the preparation of a large picture beside its
// resampling alone, and a slice of painting beside one oil stroke of the
// same brush laid as a pen lays it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BesideFloor.h"
#include "bench/tools/StrokeBenchCanvas.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "canvas/input/CanvasStrokeSession.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Resampling.h"
#include "paint/LayerBackbone.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/OilPaintNew.h"
#include "tools/autopaint/SimpleAutoPainter.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

using S = SSimplePainterSettings;

// A photograph's worth of detail: smooth gradients with a fine ripple.
std::unique_ptr<CImage> Photograph(int width, int height) {
  auto image = std::make_unique<CImage>(width, height, 0);
  CImNav nav(image.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int r = (x * 255 / width + static_cast<int>(20 * std::sin(y * 0.05))) & 255;
      const int g = (y * 255 / height + static_cast<int>(20 * std::sin(x * 0.07))) & 255;
      const int b = ((x + y) * 127 / (width + height) + ((x * 7 + y * 13) & 31)) & 255;
      nav.GetRow(y)[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  return image;
}

// Prepares and ends at once: the run is the preparation alone.
class CPrepareOnly : public CSimpleAutoPainter {
 public:
  int Step() override { return 3; }
};

// Resampled to the working size, reduced to 64 colours and cleaned with a
// mode filter of side 5, beside the resampling alone.
void BM_AutoPaintPrepare(benchmark::State& state) {
  const platform::headless::HeadlessPlatform platform;
  const auto source = Photograph(4000, 3000);
  CCanvas canvas(2000, 1500);
  CPrepareOnly painter;
  // 64 colours: (2^(4.5 x 2/3))^2; a filter of side 5: 4 / 20 + 1.
  painter.Settings().hueRange = 2.0f / 3.0f;
  painter.Settings().islandSize = 0.2f;
  CImage working(CSimpleAutoPainter::kWorkingWidth, CSimpleAutoPainter::kWorkingHeight, 0);
  RunBesideFloor(
      state, "resample_share", [&] { painter.Start(&canvas, source.get()); },
      [&] { ResampleImage(&working, source.get(), 0); });
}
BENCHMARK(BM_AutoPaintPrepare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The renderer the painting's canvas redraws through.
class CBenchBackbone : public CLayerBackbone {
 public:
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CTN3Renderer* GetRenderer() override { return &renderer; }
  CTN3Renderer renderer;
};

constexpr int kSide = 2048;
constexpr float kNibWidth = 40.0f;
// The flat tip's width at full pressure: (1.6 + 118.4 x size) x (1/3 + 0.85).
float SizeForWidth(float width) { return (width / (1.0f / 3.0f + 0.85f) - 1.6f) / 118.4f; }

// Long straight strokes of one width and length, never broken: what the
// slice paints is the strokes' path times the nib's width.
void SetStrokes(S& settings, float size, float length) {
  settings.xSpacing = settings.ySpacing = 0.3f;
  settings.strokeLength = length;
  settings.strokeWidth = size;
  settings.hueTolerance = settings.luminanceTolerance = settings.saturationTolerance = 1.0f;
  for (auto& row : settings.weights)
    for (float& weight : row) weight = 0.0f;
}

// Every tile of the cells made and touched, and left empty: neither side
// counts the system handing out fresh pages, as in the stroke benchmarks.
void MakeEveryTile(CPaintCellMap& cells) {
  for (int i = 0; i < cells.GetTileCount(); ++i)
    if (CPaintCellMap::CPaintCellTile* tile = cells.GetTile(i, 0))
      if (CPaintCell* cell = tile->GetCells())
        std::fill_n(cell, CPaintCellMap::CPaintCellTile::kCellCount, CPaintCell{});
}

// The painting's canvas, its renders timed: what the slice spends on
// showing its strokes rather than laying them.
class CRenderTimedCanvas : public CCanvas {
 public:
  int RenderAndInvalidate(const tCRect& rect, int present) override {
    const double start = SecondsNow(Timing::kThread);
    const int result = CCanvas::RenderAndInvalidate(rect, present);
    renderSeconds += SecondsNow(Timing::kThread) - start;
    return result;
  }
  double renderSeconds = 0;
};

// Paints nothing in the slice its start runs, so that the first Advance
// is the first slice. The points of its strokes are kept as they go to the
// tool, each stroke's first one twice, to be measured once the slice is
// timed; the time of the tool's stroke starts and ends (where the brush
// lays the queued points) is summed.
class CSliceLater : public CSimpleAutoPainter {
 public:
  int Step() override {
    if (!m_begun) {
      m_begun = true;
      return 0;
    }
    return CSimpleAutoPainter::Step();
  }
  int StartToolStroke(CToolBase* tool, const SPenSample& sample, PixelARGB colour,
                      float metallic) override {
    m_strokeStarts.push_back(m_points.size());
    const double start = SecondsNow(Timing::kThread);
    const int result = CSimpleAutoPainter::StartToolStroke(tool, sample, colour, metallic);
    brushSeconds += SecondsNow(Timing::kThread) - start;
    return result;
  }
  int AddToolPoint(CToolBase* tool, const SPenSample& sample) override {
    m_points.push_back({sample.x, sample.y});
    return CSimpleAutoPainter::AddToolPoint(tool, sample);
  }
  int EndToolStroke(CToolBase* tool, const SPenSample& sample) override {
    const double start = SecondsNow(Timing::kThread);
    const int result = CSimpleAutoPainter::EndToolStroke(tool, sample);
    brushSeconds += SecondsNow(Timing::kThread) - start;
    return result;
  }
  void Reserve(size_t points) { m_points.reserve(points); }
  // The length of the strokes' paths on the canvas, in cells: the pieces
  // between points that both lie on it.
  double PathOnCanvas(const CCanvas& canvas) const {
    const auto on = [&](tCPointF p) {
      return p.x >= 0.0f && p.y >= 0.0f && p.x <= static_cast<float>(canvas.GetWidth()) &&
             p.y <= static_cast<float>(canvas.GetHeight());
    };
    double length = 0;
    for (size_t k = 0; k < m_strokeStarts.size(); ++k) {
      const size_t end = k + 1 < m_strokeStarts.size() ? m_strokeStarts[k + 1] : m_points.size();
      for (size_t i = m_strokeStarts[k] + 1; i < end; ++i) {
        const tCPointF a = canvas.WindowToCanvas(m_points[i - 1]);
        const tCPointF b = canvas.WindowToCanvas(m_points[i]);
        if (on(a) && on(b)) length += std::hypot(b.x - a.x, b.y - a.y);
      }
    }
    return length;
  }
  double brushSeconds = 0;
  // The slice's strokes laid again as a pen lays them, in the same order
  // on empty cells, so that they cross the same wet paint: live samples
  // 2.5 cells and 8 ms apart on the fake clock along each stroke's path,
  // at full pressure, its nib clean as each stroke starts, and one at the
  // stroke's end. Neither the planner nor the painting's canvas is in it.
  // The time it took comes back.
  double LayAsPen(COilPaintNew& brush, CStrokeCanvas& canvas, const SStrokeTarget& target,
                  const CCanvas& painting, platform::headless::HeadlessPlatform& platform) const {
    constexpr float kApart = 2.5f;
    const double start = SecondsNow(Timing::kThread);
    for (size_t k = 0; k < m_strokeStarts.size(); ++k) {
      const size_t end = k + 1 < m_strokeStarts.size() ? m_strokeStarts[k + 1] : m_points.size();
      SStrokePoint p;
      p.pressure = 1.0f;
      p.flags = 1;
      const auto place = [&](tCPointF at) {
        p.x = at.x;
        p.y = at.y;
      };
      tCPointF from = painting.WindowToCanvas(m_points[m_strokeStarts[k]]);
      place(from);
      brush.SettingsChanged();
      brush.StrokeStart(&canvas, target, p);
      // How far along the path the next sample lies past the point from.
      float ahead = kApart;
      for (size_t i = m_strokeStarts[k] + 1; i < end; ++i) {
        const tCPointF to = painting.WindowToCanvas(m_points[i]);
        const float piece = std::hypot(to.x - from.x, to.y - from.y);
        float along = ahead;
        for (; along <= piece; along += kApart) {
          const float t = along / piece;
          place({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
          platform.GetClock().AdvanceMilliseconds(8);
          SStrokePoint live = p;
          brush.StrokePoint(&canvas, target, &live, 1);
        }
        ahead = along - piece;
        from = to;
      }
      place(from);
      platform.GetClock().AdvanceMilliseconds(8);
      SStrokePoint live = p;
      brush.StrokePoint(&canvas, target, &live, 1);
      brush.StrokeEnd(&canvas, target, p);
    }
    return SecondsNow(Timing::kThread) - start;
  }

 private:
  bool m_begun = false;
  std::vector<tCPointF> m_points;
  std::vector<size_t> m_strokeStarts;
};

// One long stroke of the brush straight across the painting, as the oil
// stroke benchmark lays it: live samples 2.5 cells and 8 ms apart on the
// fake clock, at full pressure, its nib clean. The length of its path
// comes back.
float LayLongStroke(COilPaintNew& peer, CStrokeBenchCanvas& canvas, const SStrokeTarget& target,
                    platform::headless::HeadlessPlatform& platform) {
  constexpr float kApart = 2.5f;
  constexpr float kLength = kSide - 100.0f;
  SStrokePoint p;
  p.x = 50.0f;
  p.y = kSide / 2.0f;
  p.pressure = 1.0f;
  p.flags = 1;
  float x = 0.0f;
  peer.SettingsChanged();
  peer.StrokeStart(&canvas, target, p);
  for (; x + kApart <= kLength; x += kApart) {
    platform.GetClock().AdvanceMilliseconds(8);
    p.x = 50.0f + x + kApart;
    SStrokePoint live = p;
    peer.StrokePoint(&canvas, target, &live, 1);
  }
  peer.StrokeEnd(&canvas, target, p);
  return x;
}

// Pixels per second of the painter's slices on a painting of 2048 x 2048
// with its renderer and undo-less canvas, beside the same brush (flat, the
// same width, on the same paper) laying the slice's own strokes as a pen
// lays them, on the oil stroke benchmark's canvas. The slice's strokes
// cross their neighbours' wet paint, which costs the brush about twice
// what clean cells do, so the peer lays those same strokes over the same
// paint: what is left between the two is the planner's and the stroke
// session's own cost. The fake clock never ends a slice, so the one
// slice paints the whole picture. Pixels are counted as the oil stroke
// benchmark counts them, the swept area: the path's length on the canvas
// times the nib's width, on both sides. The oil stroke benchmark's canvas
// composes nothing; the slice also composes what it painted through the
// canvas's renderer, as a pen's stroke on the painting does, and that time
// ("render_share" of the slice's) is left out of "vs_oil_stroke", the
// slices' rate over the peer's. "vs_oil_stroke_composed" keeps it in.
// "planner_share" is the part of the slice, composing left out, spent
// outside the brush's stroke starts and ends: planning, sampling the
// picture, mapping and queueing points. "long_strokes_pixels_per_s" is the
// brush's rate for long strokes of at least the same path length in all,
// each on empty cells, as the oil stroke benchmark lays them;
// "vs_long_strokes" is the slices' rate over it: the brush's own cost for
// short strokes that start and end in caps and cross wet paint, and the
// planner's, together.
void BM_AutoPaintSlice(benchmark::State& state) {
  platform::headless::HeadlessPlatform platform;
  BuildStrokeFalloffTable();
  const int multithreading = MultithreadingEnabled;
  MultithreadingEnabled = 0;
  CBenchBackbone backbone;
  SetLayerBackbone(&backbone);
  backbone.renderer.SetUp();
  const auto source = Photograph(1280, 1024);
  const float size = SizeForWidth(kNibWidth);

  CStrokeBenchCanvas peerCanvas(kSide, kSide);
  CPaintCellMap peerCells(kSide, kSide);
  MakeEveryTile(peerCells);
  COilPaintNew peer;
  peer.SettingsChanged();
  peer.SetProperty(COilPaintNew::kFlatId, 1.0f);
  peer.SetSize(size);
  const float nibWidth = peer.GetNibSize(1.0f);

  double sliceSeconds = 0, renderSeconds = 0, brushSeconds = 0, peerSeconds = 0;
  double slicePixels = 0, longSeconds = 0, longPixels = 0;
  for (auto _ : state) {
    CRenderTimedCanvas canvas;
    canvas.Init();
    CProjectInfo description;
    description.width = description.height = kSide;
    canvas.SetUpForSize(description);
    if (auto* layer = dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetCurrentLayer()))
      MakeEveryTile(*layer->GetPaintCellMap());
    CSliceLater painter;
    SetStrokes(painter.Settings(), size, static_cast<float>(state.range(0)) / 100.0f);
    painter.Reserve(1 << 19);
    painter.Start(&canvas, source.get());
    canvas.renderSeconds = 0;
    const double start = SecondsNow(Timing::kThread);
    painter.Advance();
    sliceSeconds += SecondsNow(Timing::kThread) - start;
    renderSeconds += canvas.renderSeconds;
    brushSeconds += painter.brushSeconds - canvas.renderSeconds;
    const double path = painter.PathOnCanvas(canvas);
    slicePixels += path * nibWidth;
    // The peer on the paper the painter's strokes were laid on.
    CStrokeSession paper(&canvas, painter.GetBrush());
    int refused = 0;
    if (!paper.CheckLayer(&refused) || paper.BuildTarget() != 0) {
      state.SkipWithError("the painting takes no stroke");
      break;
    }
    SStrokeTarget peerTarget = paper.GetTarget();
    peerTarget.layer = nullptr;
    peerTarget.paintCells = &peerCells;
    peerSeconds += painter.LayAsPen(peer, peerCanvas, peerTarget, canvas, platform);
    MakeEveryTile(peerCells);
    painter.Stop();

    for (double laid = 0; laid < path; MakeEveryTile(peerCells)) {
      const double strokeStart = SecondsNow(Timing::kThread);
      const float length = LayLongStroke(peer, peerCanvas, peerTarget, platform);
      longSeconds += SecondsNow(Timing::kThread) - strokeStart;
      laid += length;
      longPixels += length * nibWidth;
    }
  }
  MultithreadingEnabled = multithreading;
  SetLayerBackbone(nullptr);
  const double peerRate = slicePixels / peerSeconds;
  const double sliceRate = slicePixels / (sliceSeconds - renderSeconds);
  state.counters["pixels_per_s"] = sliceRate;
  state.counters["oil_stroke_pixels_per_s"] = peerRate;
  state.counters["vs_oil_stroke"] = sliceRate / peerRate;
  state.counters["render_share"] = renderSeconds / sliceSeconds;
  state.counters["vs_oil_stroke_composed"] = slicePixels / sliceSeconds / peerRate;
  state.counters["planner_share"] = 1.0 - brushSeconds / (sliceSeconds - renderSeconds);
  state.counters["long_strokes_pixels_per_s"] = longPixels / longSeconds;
  state.counters["vs_long_strokes"] = sliceRate / (longPixels / longSeconds);
}
// Strokes of a tenth and of half the painting's side (102 and 512 steps):
// the brush walks a stroke's queued points only once it has them all.
BENCHMARK(BM_AutoPaintSlice)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
