// One long stroke of a brush on a large canvas, beside libmypaint's default
// brush laying the same line at the same radius on its fixed tiled surface,
// and the time of single stroke points as a painter feels it.
#include <benchmark/benchmark.h>

extern "C" {
#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
}

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ProcessInfo.h"
#include "bench/BesideFloor.h"
#include "bench/tools/StrokeBenchCanvas.h"
#include "bench/tools/StrokeBenchView.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SineTable.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/cells/PaintCellTile.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/AirBrushNew.h"
#include "tools/ChalkNew.h"
#include "tools/StickerGun.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/base/CmdTarget.h"
#include <cstring>
#include "tools/CrayonNew.h"
#include "tools/EraserNew.h"
#include "tools/GlitterGun.h"
#include "tools/GloopPen.h"
#include "tools/InkPen.h"
#include "tools/OilPaintNew.h"
#include "tools/PaintRoller.h"
#include "tools/PaletteKnifeNew.h"
#include "tools/PenNew.h"
#include "tools/PencilNew.h"
#include "tools/TubeNew.h"
#include "tools/WaterColour.h"
#include "tools/base/StrokeFalloffTable.h"

namespace {

constexpr int kCanvasSide = 2048;
constexpr int kPoints = 1000;
constexpr float kPressure = 0.8f;
constexpr tCPointF kFrom{128.0f, 128.0f};
constexpr tCPointF kTo{1920.0f, 1920.0f};

struct SLine {
  tCPointF from, to;
};
constexpr SLine kPath{kFrom, kTo};

float PathLength() { return std::hypot(kTo.x - kFrom.x, kTo.y - kFrom.y); }
tCPointF PointAt(int i, const SLine& line = kPath) {
  const float t = static_cast<float>(i) / (kPoints - 1);
  return {line.from.x + (line.to.x - line.from.x) * t, line.from.y + (line.to.y - line.from.y) * t};
}

// Strokes across the path, 600 pixels long, evenly along it: the
// paint a stroke over a painting meets.
constexpr int kCrossings = 24;
SLine Crossing(int k) {
  const float t = (static_cast<float>(k) + 0.5f) / kCrossings;
  const tCPointF at{kFrom.x + (kTo.x - kFrom.x) * t, kFrom.y + (kTo.y - kFrom.y) * t};
  return {{at.x - 212.0f, at.y + 212.0f}, {at.x + 212.0f, at.y - 212.0f}};
}

SStrokePoint Sample(tCPointF at) {
  SStrokePoint p;
  p.x = at.x;
  p.y = at.y;
  p.pressure = kPressure;
  p.flags = 1;
  return p;
}

// The size setting that gives the tool a nib of this width at the stroke's
// pressure once the stroke is under way.
template <class Tool>
float SizeForNibWidth(Tool& tool, float width) {
  float low = 0.01f, high = 10.0f;
  for (int i = 0; i < 60; ++i) {
    const float mid = (low + high) / 2.0f;
    tool.SetSize(mid);
    (tool.NibWidthUnderWay(kPressure) < width ? low : high) = mid;
  }
  return (low + high) / 2.0f;
}

class COilBench : public COilPaintNew {
 public:
  float NibWidthUnderWay(float pressure) {
    const float kept = strokeLength;
    strokeLength = 1000.0f;
    const float width = GetNibSize(pressure);
    strokeLength = kept;
    return width;
  }
};

// The pencil with full side shading, whose nib is widest: three times the
// plain one, so that every radius is within its reach.
class CPencilBench : public CPencilNew {
 public:
  CPencilBench() { SetProperty(kSideShadingId, 1.0f); }
  float NibWidthUnderWay(float pressure) { return GetNibSize(pressure); }
};

// A brush whose nib is as wide under way as at any step.
template <class Tool>
class CPlainNibBench : public Tool {
 public:
  float NibWidthUnderWay(float pressure) { return this->GetNibSize(pressure); }
};

// The palette knife in one mode for the timed stroke. Its crossings are
// laid in its first mode with a full blade, so that there is paint to meet.
template <int Mode>
class CKnifeBench : public CPaletteKnifeNew {
 public:
  CKnifeBench() { BeforeStroke(); }
  float NibWidthUnderWay(float pressure) { return GetNibSize(pressure); }
  void BeforeCrossings() {
    SetProperty(kModeId, 0.0f);
    SetProperty(kLoadingId, 1.0f);
  }
  void BeforeStroke() {
    SetProperty(kModeId, static_cast<float>(Mode));
    SetProperty(kLoadingId, 0.0f);
  }
};

// A painting of the benchmark's size with a paper grain, and one tool of a
// kind laying the stroke on it; any brush engine fits.
template <class Tool>
struct SStrokeBed {
  explicit SStrokeBed(float radius)
      : cells(kCanvasSide, kCanvasSide), grain(64, 64), grainNav(&grain),
        canvas(kCanvasSide, kCanvasSide) {
    BuildStrokeFalloffTable();
    // The program fills its sine table at start-up, before any stroke.
    BuildSineTable();
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) grainNav.GetRow(y)[x] = static_cast<uint8_t>((x * 37 + y * 91) & 255);
    }
    target.paintCells = &cells;
    target.grain = &grainNav;
    target.grainStrength = 256;
    tool.SettingsChanged();
    tool.SetSize(SizeForNibWidth(tool, 2.0f * radius));
    // Every tile made and touched up front, as libmypaint's fixed surface
    // is: neither side counts the system handing out fresh pages.
    for (int i = 0; i < cells.GetTileCount(); ++i) cells.GetTile(i, 0);
    Clear();
  }
  // The stroke on a painting's canvas in a window instead, into its layer.
  void ShowOn(CStrokeBenchView& view) {
    on = &view.Canvas();
    target.paintCells = view.PaintCells();
    for (int i = 0; i < target.paintCells->GetTileCount(); ++i) target.paintCells->GetTile(i, 0);
    Clear();
  }
  // Back to empty cells, keeping the tiles' storage.
  void Clear() {
    CPaintCellMap& painted = *target.paintCells;
    for (int i = 0; i < painted.GetTileCount(); ++i) {
      if (CPaintCellMap::CPaintCellTile* tile = painted.GetTile(i, 1)) {
        if (CPaintCell* c = tile->GetCells()) std::fill_n(c, CPaintCellMap::CPaintCellTile::kCellCount, CPaintCell{});
      }
    }
  }
  // Live samples 8 ms apart on the fake clock; a callback, where given,
  // sees the time of each point (the throughput figures are spared the two
  // clock reads a point).
  template <class EachPoint = std::nullptr_t>
  void Stroke(EachPoint&& each = nullptr, const SLine& line = kPath) {
    tool.StrokeStart(on, target, Sample(PointAt(0, line)));
    for (int i = 1; i < kPoints; ++i) {
      platform.GetClock().AdvanceMilliseconds(8);
      SStrokePoint p = Sample(PointAt(i, line));
      if constexpr (std::is_null_pointer_v<std::decay_t<EachPoint>>) {
        tool.StrokePoint(on, target, &p, 1);
      } else {
        const double start = SecondsNow(Timing::kWall);
        const int result = tool.StrokePoint(on, target, &p, 1);
        each(SecondsNow(Timing::kWall) - start);
        if (result != 0) failure = result;
      }
    }
    tool.StrokeEnd(on, target, Sample(PointAt(kPoints - 1, line)));
  }
  void LayCrossings() {
    if constexpr (requires { tool.BeforeCrossings(); }) tool.BeforeCrossings();
    for (int k = 0; k < kCrossings; ++k) Stroke(nullptr, Crossing(k));
    if constexpr (requires { tool.BeforeStroke(); }) tool.BeforeStroke();
  }

  platform::headless::HeadlessPlatform platform;
  CPaintCellMap cells;
  CImage8 grain;
  CImNav8 grainNav;
  CStrokeBenchCanvas canvas;
  CStrokeCanvas* on = &canvas;
  // The last timed point's failure, such as a render that could not run.
  int failure = 0;
  SStrokeTarget target;
  Tool tool;
};

// libmypaint's default brush on its own surface, one thread, every motion
// event between the begin and end of an atomic update.
struct SMyPaintBed {
  explicit SMyPaintBed(float radius) {
    brush = mypaint_brush_new();
    mypaint_brush_from_defaults(brush);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, std::log(radius));
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_H, 0.6f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_S, 0.6f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.8f);
    Reset();
  }
  ~SMyPaintBed() {
    mypaint_surface_unref(reinterpret_cast<MyPaintSurface*>(surface));
    mypaint_brush_unref(brush);
  }
  void Reset() {
    if (surface) mypaint_surface_unref(reinterpret_cast<MyPaintSurface*>(surface));
    surface = mypaint_fixed_tiled_surface_new(kCanvasSide, kCanvasSide);
    mypaint_brush_reset(brush);
    Smudge(0.0f);
    Erase(0.0f);
  }
  // The brush smudges the paint under it instead of laying its colour.
  void Smudge(float amount) {
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SMUDGE, amount);
  }
  // The brush takes paint away instead of laying its colour.
  void Erase(float amount) {
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_ERASER, amount);
  }
  void Stroke(const SLine& line = kPath) {
    auto* on = reinterpret_cast<MyPaintSurface*>(surface);
    mypaint_brush_new_stroke(brush);
    for (int i = 0; i < kPoints; ++i) {
      const tCPointF p = PointAt(i, line);
      mypaint_surface_begin_atomic(on);
      mypaint_brush_stroke_to(brush, on, p.x, p.y, kPressure, 0.0f, 0.0f, 0.008);
      MyPaintRectangle roi;
      mypaint_surface_end_atomic(on, &roi);
    }
  }
  void LayCrossings() {
    for (int k = 0; k < kCrossings; ++k) Stroke(Crossing(k));
  }

  MyPaintBrush* brush = nullptr;
  MyPaintFixedTiledSurface* surface = nullptr;
};

// Pixels per second: the swept area, path length times nib diameter, over
// the stroke's time; "vs_libmypaint" is ours over libmypaint's. Over paint,
// each side first lays the crossing strokes, not timed.
// theirSmudge is libmypaint's smudge setting for its timed stroke.
template <class Tool>
void BrushStroke(benchmark::State& state, bool overPaint = false, float theirSmudge = 0.0f) {
  const float radius = static_cast<float>(state.range(0));
  const int multithreading = MultithreadingEnabled;
  MultithreadingEnabled = 0;
  SStrokeBed<Tool> ours(radius);
  SMyPaintBed theirs(radius);
  const double area = PathLength() * 2.0 * radius;
  // Below 1 where the tool's widest nib falls short of the radius asked:
  // the figures then compare a narrower stroke with libmypaint's.
  const float reach = ours.tool.NibWidthUnderWay(kPressure) / (2.0f * radius);
  double oursSeconds = 0, theirsSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ours.Clear();
    theirs.Reset();
    if (overPaint) {
      ours.LayCrossings();
      theirs.LayCrossings();
    }
    theirs.Smudge(theirSmudge);
    state.ResumeTiming();
    double start = SecondsNow(Timing::kThread);
    ours.Stroke();
    oursSeconds += SecondsNow(Timing::kThread) - start;
    start = SecondsNow(Timing::kThread);
    theirs.Stroke();
    theirsSeconds += SecondsNow(Timing::kThread) - start;
  }
  MultithreadingEnabled = multithreading;
  const double iterations = static_cast<double>(state.iterations());
  state.counters["pixels_per_s"] = area * iterations / oursSeconds;
  state.counters["libmypaint_pixels_per_s"] = area * iterations / theirsSeconds;
  state.counters["vs_libmypaint"] = theirsSeconds / oursSeconds;
  state.counters["nib_reach"] = reach;
}
void BM_OilBrushStroke(benchmark::State& state) { BrushStroke<COilBench>(state); }
void BM_PencilStroke(benchmark::State& state) { BrushStroke<CPencilBench>(state); }
void BM_AirbrushStroke(benchmark::State& state) {
  BrushStroke<CPlainNibBench<CAirBrushNew>>(state);
}
BENCHMARK(BM_OilBrushStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
// The oil stroke across earlier strokes, whose wet paint it picks up and
// smears, as a painter works over a painting.
void BM_OilBrushStrokeOverPaint(benchmark::State& state) { BrushStroke<COilBench>(state, true); }
BENCHMARK(BM_OilBrushStrokeOverPaint)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PencilStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_WaterColourStroke(benchmark::State& state) {
  BrushStroke<CPlainNibBench<CWaterColour>>(state);
}
BENCHMARK(BM_AirbrushStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WaterColourStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PaintRollerStroke(benchmark::State& state) {
  BrushStroke<CPlainNibBench<CPaintRoller>>(state);
}
BENCHMARK(BM_PaintRollerStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
// The roller across earlier strokes, whose paint it presses and picks up.
void BM_PaintRollerStrokeOverPaint(benchmark::State& state) {
  BrushStroke<CPlainNibBench<CPaintRoller>>(state, true);
}
BENCHMARK(BM_PaintRollerStrokeOverPaint)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_TubeStroke(benchmark::State& state) { BrushStroke<CPlainNibBench<CTubeNew>>(state); }
// Twelve strokes a side: the narrow stroke's figure from three wanders with
// the machine's load.
BENCHMARK(BM_TubeStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(12);
// The wet mask grows into the crossings' wet paint, the watercolour's
// costly case.
void BM_WaterColourStrokeOverPaint(benchmark::State& state) {
  BrushStroke<CPlainNibBench<CWaterColour>>(state, true);
}
BENCHMARK(BM_WaterColourStrokeOverPaint)
    ->Arg(20)
    ->Arg(75)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
void BM_PenStroke(benchmark::State& state) { BrushStroke<CPlainNibBench<CPenNew>>(state); }
BENCHMARK(BM_PenStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_CrayonStroke(benchmark::State& state) { BrushStroke<CPlainNibBench<CCrayonNew>>(state); }
void BM_ChalkStroke(benchmark::State& state) { BrushStroke<CPlainNibBench<CChalkNew>>(state); }
BENCHMARK(BM_CrayonStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChalkStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PaletteKnifeStroke(benchmark::State& state) { BrushStroke<CKnifeBench<0>>(state, true); }
BENCHMARK(BM_PaletteKnifeStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
// The drag mode beside libmypaint's brush smudging fully.
void BM_PaletteKnifeDragStroke(benchmark::State& state) {
  BrushStroke<CKnifeBench<2>>(state, true, 1.0f);
}
BENCHMARK(BM_PaletteKnifeDragStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
// The blur and scatter modes, likewise beside libmypaint's brush smudging
// fully over its own crossings.
void BM_PaletteKnifeBlurStroke(benchmark::State& state) {
  BrushStroke<CKnifeBench<3>>(state, true, 1.0f);
}
BENCHMARK(BM_PaletteKnifeBlurStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PaletteKnifeScatterStroke(benchmark::State& state) {
  BrushStroke<CKnifeBench<4>>(state, true, 1.0f);
}
BENCHMARK(BM_PaletteKnifeScatterStroke)
    ->Arg(20)
    ->Arg(75)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
void BM_GlitterStroke(benchmark::State& state) { BrushStroke<CPlainNibBench<CGlitterGun>>(state); }
BENCHMARK(BM_GlitterStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
// The ink pen at its default smoothing: the pen-up refine, re-stamp and
// merge are part of the timed stroke.
void BM_InkPenStroke(benchmark::State& state) { BrushStroke<CPlainNibBench<CInkPen>>(state); }
void BM_GloopPenStroke(benchmark::State& state) { BrushStroke<CPlainNibBench<CGloopPen>>(state); }
BENCHMARK(BM_InkPenStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GloopPenStroke)->Arg(20)->Arg(75)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(3);

// The eraser along the path over paint beside libmypaint's brush in its
// eraser mode along its own stroke there: every one of our cells holds
// paint with height, and libmypaint first lays the path's stroke, not
// timed. The eraser's nib is at most 100 pixels wide.
void BM_EraserStroke(benchmark::State& state) {
  const float radius = static_cast<float>(state.range(0));
  const int multithreading = MultithreadingEnabled;
  MultithreadingEnabled = 0;
  SStrokeBed<CPlainNibBench<CEraserNew>> ours(radius);
  SMyPaintBed theirs(radius);
  const CPaintCell painted{0xFF805030u, 200, 3, 0};
  const double area = PathLength() * 2.0 * radius;
  // Below 1 where the tool's widest nib falls short of the radius asked:
  // the figures then compare a narrower stroke with libmypaint's.
  const float reach = ours.tool.NibWidthUnderWay(kPressure) / (2.0f * radius);
  double oursSeconds = 0, theirsSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CPaintCellNav(&ours.cells).FillCells(&painted);
    theirs.Reset();
    theirs.Stroke();
    theirs.Erase(1.0f);
    state.ResumeTiming();
    double start = SecondsNow(Timing::kThread);
    ours.Stroke();
    oursSeconds += SecondsNow(Timing::kThread) - start;
    start = SecondsNow(Timing::kThread);
    theirs.Stroke();
    theirsSeconds += SecondsNow(Timing::kThread) - start;
  }
  MultithreadingEnabled = multithreading;
  const double iterations = static_cast<double>(state.iterations());
  state.counters["pixels_per_s"] = area * iterations / oursSeconds;
  state.counters["libmypaint_pixels_per_s"] = area * iterations / theirsSeconds;
  state.counters["vs_libmypaint"] = theirsSeconds / oursSeconds;
  state.counters["nib_reach"] = reach;
}
BENCHMARK(BM_EraserStroke)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 99th percentile of one oil brush stroke point's time at nib radius 75,
// the job group on, in milliseconds, as a painter waits on it in the
// program: the point stepped and its dabs filled into the lower layer of a
// two-layer painting shown in a 1920 x 1080 main window, the blocks they
// touch first captured into the stroke's undo record, the changed area
// composed and lit by the renderer, the canvas widget's area of it
// invalidated, and the backdrop's repaint of that area (the canvas view
// drawn into the window image) copied to the window. "p99_of_3ms" is that
// over the 3 ms a point should stay within. Most points move the pen too
// little for a dab and return at once; "painted_p99_ms" is the 99th
// percentile of those that painted and reached the window, and
// "painted_share" how many did.
void BM_OilBrushStrokePointLatency(benchmark::State& state) {
  const int processors = ProcessorCount;
  ProcessorCount = std::max(2, platform::AllowedProcessorCount());
  // The bed's headless platform first: the view's window lives in it.
  SStrokeBed<COilBench> bed(75.0f);
  CStrokeBenchView view(kCanvasSide, 1920, 1080);
  bed.ShowOn(view);
  std::vector<double> times, painted;
  for (auto _ : state) {
    state.PauseTiming();
    bed.Clear();
    state.ResumeTiming();
    int presents = view.PresentCount();
    view.BeginStrokeUndo();
    bed.Stroke([&](double seconds) {
      times.push_back(seconds);
      if (view.PresentCount() != presents) painted.push_back(seconds);
      presents = view.PresentCount();
    });
    view.EndStrokeUndo();
  }
  ProcessorCount = processors;
  if (bed.failure != 0) {
    state.SkipWithError("a stroke point failed");
    return;
  }
  if (painted.empty()) {
    state.SkipWithError("no stroke point reached the window");
    return;
  }
  if (!view.CanUndo()) {
    state.SkipWithError("the strokes left no undo record");
    return;
  }
  std::sort(times.begin(), times.end());
  std::sort(painted.begin(), painted.end());
  state.counters["p99_ms"] = times[times.size() * 99 / 100] * 1000.0;
  state.counters["median_ms"] = times[times.size() / 2] * 1000.0;
  state.counters["max_ms"] = times.back() * 1000.0;
  state.counters["p99_of_3ms"] = state.counters["p99_ms"] / 3.0;
  state.counters["painted_p99_ms"] = painted[painted.size() * 99 / 100] * 1000.0;
  state.counters["painted_median_ms"] = painted[painted.size() / 2] * 1000.0;
  state.counters["painted_share"] = static_cast<double>(painted.size()) / times.size();
}
BENCHMARK(BM_OilBrushStrokePointLatency)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sticker spray as a stroke bed's tool: its nib under way is its nib.
class CSprayBench : public CStickerGun {
 public:
  float NibWidthUnderWay(float pressure) { return GetNibSize(pressure); }
};

// The backbone the spray asks for its sheet: a library of one sheet.
class CSheetBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == CStickerManager::kQuerySheetCount) *PointerOf<int>(payload) = 1;
    if (code != CStickerManager::kQuerySheetObject) return 0;
    auto* lookup = PointerOf<StickerSheetLookup>(payload);
    lookup->sheet = sheet;
    std::memcpy(lookup->sheetId, sheet->GetId(), CStickerSheet::kIdSize);
    return 0;
  }
  CStickerSheet* sheet = nullptr;
};

// Four stickers of 96 x 96 pixels, each with its four planes of the first
// group: colour, height, shine and metal.
void MakeFourPlaneSheet(CStickerSheet* sheet) {
  const uint8_t id[CStickerSheet::kIdSize] = {0x5A, 0x17};
  sheet->SetId(id);
  constexpr int kSide = 96;
  for (int s = 0; s < 4; ++s) {
    auto* colour = new CImage(kSide, kSide);
    CImNav nav(colour);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const int dx = x - kSide / 2, dy = y - kSide / 2;
        const bool inside = dx * dx + dy * dy < (kSide / 2) * (kSide / 2);
        nav.GetRow(y)[x] = inside ? 0xFF000000u | static_cast<uint32_t>(x * 2 + s * 50) << 16 |
                                        static_cast<uint32_t>(y * 2) << 8 | 0x40u
                                  : 0u;
      }
    nav.Release();
    sheet->SetStickerPlane(s, 0, colour);
    for (int plane = 1; plane < 4; ++plane) {
      auto* grey = new CImage8(kSide, kSide);
      CImNav8 greyNav(grey);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) greyNav.GetRow(y)[x] = static_cast<uint8_t>((x + y * plane) & 255);
      greyNav.Release();
      sheet->SetStickerPlane(s, plane, grey);
    }
  }
}

// The 99th percentile of one sticker spray stroke point's time at nib
// radius 75 (choosing, rendering and compositing each sticker onto the
// sticker layer), with the oil brush's in the same run beside it; the job
// group on, in milliseconds.
void BM_StickerSprayStrokePointLatency(benchmark::State& state) {
  const int processors = ProcessorCount;
  ProcessorCount = std::max(2, platform::AllowedProcessorCount());
  CStickerSheetTable table;
  CStickerSheetTable::Install(&table);
  CStickerSheet sheet;
  MakeFourPlaneSheet(&sheet);
  CSheetBackbone backbone;
  backbone.sheet = &sheet;
  tCCmdTarget::SetBackboneTarget(&backbone);
  CStickerLayer layer;
  layer.Resize(kCanvasSide, kCanvasSide);
  SStrokeBed<CSprayBench> spray(75.0f);
  spray.tool.SetProperty(CStickerGun::kSheetId, 0.0f);
  spray.target.layer = &layer;
  SStrokeBed<COilBench> oil(75.0f);
  std::vector<double> sprayTimes, oilTimes;
  int placed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    layer.ResetPaint();
    oil.Clear();
    state.ResumeTiming();
    spray.Stroke([&](double seconds) { sprayTimes.push_back(seconds); });
    placed = layer.GetStickerCount();
    oil.Stroke([&](double seconds) { oilTimes.push_back(seconds); });
  }
  tCCmdTarget::SetBackboneTarget(nullptr);
  CStickerSheetTable::Install(nullptr);
  ProcessorCount = processors;
  std::sort(sprayTimes.begin(), sprayTimes.end());
  std::sort(oilTimes.begin(), oilTimes.end());
  if (sprayTimes.empty() || oilTimes.empty()) return;
  const double sprayP99 = sprayTimes[sprayTimes.size() * 99 / 100] * 1000.0;
  const double oilP99 = oilTimes[oilTimes.size() * 99 / 100] * 1000.0;
  state.counters["p99_ms"] = sprayP99;
  state.counters["max_ms"] = sprayTimes.back() * 1000.0;
  state.counters["oil_p99_ms"] = oilP99;
  state.counters["p99_vs_oil"] = sprayP99 / oilP99;
  state.counters["stickers"] = placed;
}
BENCHMARK(BM_StickerSprayStrokePointLatency)->Unit(benchmark::kMillisecond)->Iterations(3);

// The ink pen with a calligraphic nib, a third as thick as it is long and
// turned across the path: flat (Arg 1) or oval (Arg 0), at the default
// smoothing.
template <int Flat>
class CCalligraphicInkBench : public CInkPen {
 public:
  CCalligraphicInkBench() {
    SetProperty(kFlatNibId, static_cast<float>(Flat));
    SetProperty(kNibAspectId, 0.33f);
    SetProperty(kNibAngleId, 0.3f);
  }
  float NibWidthUnderWay(float pressure) { return GetNibSize(pressure); }
};
void BM_InkPenFlatNibStroke(benchmark::State& state) {
  BrushStroke<CCalligraphicInkBench<1>>(state);
}
void BM_InkPenOvalNibStroke(benchmark::State& state) {
  BrushStroke<CCalligraphicInkBench<0>>(state);
}
BENCHMARK(BM_InkPenFlatNibStroke)->Arg(20)->Arg(75)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InkPenOvalNibStroke)->Arg(20)->Arg(75)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
