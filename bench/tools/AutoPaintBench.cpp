// The automatic painter: the preparation of a large picture beside its
// resampling alone, and a slice of painting beside one oil stroke of the
// same brush laid as a pen lays it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "bench/BesideFloor.h"
#include "bench/tools/StrokeBenchCanvas.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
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

// Long straight strokes of one width, never broken: what the slice paints
// is the strokes' path times the nib's width.
void SetStrokes(S& settings, float size) {
  settings.xSpacing = settings.ySpacing = 0.3f;
  settings.strokeLength = 0.1f;
  settings.strokeWidth = size;
  settings.hueTolerance = settings.luminanceTolerance = settings.saturationTolerance = 1.0f;
  for (auto& row : settings.weights)
    for (float& weight : row) weight = 0.0f;
}

// The cells that hold paint: what a painting shows of the strokes, caps
// and all.
double PaintedCells(CPaintCellMap& cells) {
  double painted = 0;
  for (int i = 0; i < cells.GetTileCount(); ++i) {
    CPaintCellMap::CPaintCellTile* tile = cells.GetTile(i, 1);
    const CPaintCell* cell = tile ? tile->GetCells() : nullptr;
    if (!cell) continue;
    for (int k = 0; k < CPaintCellMap::CPaintCellTile::kCellCount; ++k)
      painted += (cell[k].colour >> 24) != 0;
  }
  return painted;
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
// is the first slice.
class CSliceLater : public CSimpleAutoPainter {
 public:
  int Step() override {
    if (!m_begun) {
      m_begun = true;
      return 0;
    }
    return CSimpleAutoPainter::Step();
  }

 private:
  bool m_begun = false;
};

// Painted cells per second of the painter's slices on a painting of 2048 x
// 2048 with its renderer and undo-less canvas, beside the same brush (flat,
// the same width) laying one stroke of the same path length as the oil
// stroke benchmark lays it: live samples 8 ms apart on the fake clock. The fake
// clock never ends a slice, so the one slice paints the whole picture.
// "vs_oil_stroke" is the slices' rate over the stroke's. The slice also
// composes what it painted through the canvas's renderer, as a pen's
// stroke on the painting does and the oil stroke benchmark leaves out:
// "render_share" is that part of the slice's time, and
// "vs_oil_stroke_unrendered" the slice's rate without it over the stroke's.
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
  CImage8 grain(64, 64);
  CImNav8 grainNav(&grain);
  SStrokeTarget peerTarget;
  MakeEveryTile(peerCells);
  peerTarget.paintCells = &peerCells;
  peerTarget.grain = &grainNav;
  COilPaintNew peer;
  peer.SettingsChanged();
  peer.SetProperty(COilPaintNew::kFlatId, 1.0f);
  peer.SetSize(size);

  double sliceSeconds = 0, renderSeconds = 0, peerSeconds = 0, slicePixels = 0, peerPixels = 0;
  for (auto _ : state) {
    CRenderTimedCanvas canvas;
    canvas.Init();
    CProjectInfo description;
    description.width = description.height = kSide;
    canvas.SetUpForSize(description);
    if (auto* layer = dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetCurrentLayer()))
      MakeEveryTile(*layer->GetPaintCellMap());
    CSliceLater painter;
    SetStrokes(painter.Settings(), size);
    painter.Start(&canvas, source.get());
    canvas.renderSeconds = 0;
    double start = SecondsNow(Timing::kThread);
    painter.Advance();
    sliceSeconds += SecondsNow(Timing::kThread) - start;
    renderSeconds += canvas.renderSeconds;
    const float path = std::nearbyint(kSide * 0.1f / 2.0f);
    const float painted = static_cast<float>(painter.GetProgress().strokesDone) * path;
    painter.Stop();
    auto* layer = dynamic_cast<CLayer*>(canvas.GetLayerManager()->GetCurrentLayer());
    slicePixels += layer ? PaintedCells(*layer->GetPaintCellMap()) : 0;

    // The same path length in one stroke, as far as the painting reaches.
    const float length = std::fmin(painted, kSide - 100.0f);
    constexpr float kApart = 2.5f;
    SStrokePoint p;
    p.x = 50.0f;
    p.y = kSide / 2.0f;
    p.pressure = 1.0f;
    p.flags = 1;
    start = SecondsNow(Timing::kThread);
    peer.StrokeStart(&peerCanvas, peerTarget, p);
    for (float x = kApart; x <= length; x += kApart) {
      platform.GetClock().AdvanceMilliseconds(8);
      p.x = 50.0f + x;
      SStrokePoint live = p;
      peer.StrokePoint(&peerCanvas, peerTarget, &live, 1);
    }
    peer.StrokeEnd(&peerCanvas, peerTarget, p);
    peerSeconds += SecondsNow(Timing::kThread) - start;
    peerPixels += PaintedCells(peerCells);
    MakeEveryTile(peerCells);
  }
  MultithreadingEnabled = multithreading;
  SetLayerBackbone(nullptr);
  state.counters["pixels_per_s"] = slicePixels / sliceSeconds;
  state.counters["oil_stroke_pixels_per_s"] = peerPixels / peerSeconds;
  state.counters["vs_oil_stroke"] = (slicePixels / sliceSeconds) / (peerPixels / peerSeconds);
  state.counters["render_share"] = renderSeconds / sliceSeconds;
  state.counters["vs_oil_stroke_unrendered"] =
      (slicePixels / (sliceSeconds - renderSeconds)) / (peerPixels / peerSeconds);
}
BENCHMARK(BM_AutoPaintSlice)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
