#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "bench/BesideFloor.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Progress.h"
#include "framework/base/RowClaims.h"
#include "paint/Layer.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/cells/PaintCellNav.h"
#include "platform/ProcessInfo.h"

// The renderer blends every paint layer into the canvas row by row, so a
// full redraw rests on BlendPaintRow. Each benchmark blends a 1920 x 1080
// layer of pseudo-random colours (alpha 1..254) into an opaque canvas and,
// in the same iteration, lets pixman composite the same pixels with its
// nearest operator.

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

uint32_t Premultiplied(PixelARGB p) {
  const uint32_t a = p >> 24;
  auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | channel((p >> 16) & 0xFF) << 16 | channel((p >> 8) & 0xFF) << 8 |
         channel(p & 0xFF);
}

void FillLayer(CLayer& layer, int width, int height, uint32_t seed) {
  layer.Resize(width, height);
  std::mt19937 engine(seed);
  CPaintCellNav nav(layer.GetPaintCellMap());
  for (int y = 0; y < height; ++y) {
    nav.Seek(0, y, 1);
    for (int x = 0; x < width; ++x) {
      const PixelARGB colour = (engine() % 254u + 1u) << 24 | (engine() & 0x00FFFFFFu);
      nav.WriteCell({colour, static_cast<uint16_t>(engine() & 0xFFF), 0, 0});
    }
  }
  nav.ReleaseTiles();
}

// The layer, an opaque canvas, and both again as pixman sees them; the
// targets are laid afresh before every pass.
struct SScene {
  CLayer layer;
  std::vector<PixelARGB> canvas;
  std::vector<PixelARGB> target;
  std::vector<uint32_t> pixmanSource;
  std::vector<uint32_t> pixmanTarget;
  // The layer's cells in row order, as many bytes as its tiles hold.
  std::vector<uint32_t> cellWords;
  pixman_image_t* pixmanSourceImage = nullptr;
  pixman_image_t* pixmanTargetImage = nullptr;

  SScene() {
    FillLayer(layer, kWidth, kHeight, 5);
    std::mt19937 engine(9);
    canvas.resize(kPixels);
    for (PixelARGB& p : canvas) p = 0xFF000000u | (engine() & 0x00FFFFFFu);
    target = canvas;
    pixmanTarget = canvas;
    pixmanSource.resize(kPixels);
    cellWords.resize(2 * kPixels);
    CPaintCellNav nav(layer.GetPaintCellMap());
    for (int y = 0; y < kHeight; ++y) {
      nav.Seek(0, y, 0);
      for (int x = 0; x < kWidth; ++x) {
        const size_t at = static_cast<size_t>(y) * kWidth + x;
        const auto* cell = nav.NextCell(0);
        static_assert(sizeof *cell == 2 * sizeof(uint32_t));
        std::memcpy(&cellWords[2 * at], cell, sizeof *cell);
        pixmanSource[at] = Premultiplied(cell->colour);
      }
    }
    nav.ReleaseTiles();
    pixmanSourceImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixmanSource.data(), kWidth * 4);
    pixmanTargetImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixmanTarget.data(), kWidth * 4);
  }
  ~SScene() {
    pixman_image_unref(pixmanTargetImage);
    pixman_image_unref(pixmanSourceImage);
  }

  void Reset() {
    ResetTarget();
    std::memcpy(pixmanTarget.data(), canvas.data(), kPixels * sizeof(PixelARGB));
  }
  // Our target alone, for passes that pixman takes no part in.
  void ResetTarget() { target = canvas; }
};

SScene& Scene() {
  static SScene scene;
  return scene;
}

struct SBand {
  SScene* scene;
  int first, last;
};

void BlendBand(const SBand& band) {
  PixelARGB* const target = band.scene->target.data();
  for (int y = band.first; y < band.last; ++y) {
    band.scene->layer.BlendPaintRow(0, 0, kWidth, y, target + static_cast<size_t>(y) * kWidth,
                                    1.0f);
  }
}

// The same rows' memory traffic without the blending: each row's cells
// read, its canvas row read and written back.
void MoveBandBytes(const SBand& band) {
  for (int y = band.first; y < band.last; ++y) {
    const size_t row = static_cast<size_t>(y) * kWidth;
    const uint32_t* cells = band.scene->cellWords.data() + 2 * row;
    PixelARGB* canvas = band.scene->target.data() + row;
    for (int x = 0; x < kWidth; ++x) canvas[x] |= cells[2 * x] & 0x00010101u;
  }
}

// The whole layer on the calling thread.
void BlendLayer(SScene& scene) { BlendBand({&scene, 0, kHeight}); }

// The layer into the canvas over as many jobs as threads, each claiming
// rows as the renderer's bands do: a share of its own a few rows at a time,
// then halves of the largest share left. No more than that many workers
// blend at once (the pool has one per processor), a worker that the machine
// holds up, or that starts late, leaves its rows to the others instead of
// ending the pass after them, and the pieces at the end are short. Each job
// notes when it starts and ends, so that a pass's time splits into its
// parts.
using PassClock = std::chrono::steady_clock;

struct SBandedPass {
  static constexpr int kMostJobs = CRowClaims::kMaxJobs;
  SScene* scene;
  void (*band)(const SBand&);
  CRowClaims rows;
  std::atomic<int> jobs{0};
  std::array<PassClock::time_point, kMostJobs> start{};
  std::array<PassClock::time_point, kMostJobs> end{};
};

void RunClaimedRows(SBandedPass& pass) {
  const int job = pass.jobs.fetch_add(1);
  pass.start[job] = PassClock::now();
  for (int first, last; pass.rows.Claim(job, &first, &last);) {
    pass.band({pass.scene, first, last});
  }
  pass.end[job] = PassClock::now();
}

// Where a banded pass's wall time goes beyond the blending, each part the
// median over the passes in microseconds: "start_us" from the post to the
// last job's start, "tail_us" from the first job's end to the last's (the
// work left to one worker at the end), "wake_us" from the last job's end to
// the waiting caller's return.
struct SPassParts {
  std::vector<double> start, tail, wake;

  void Note(const SBandedPass& pass, PassClock::time_point posted, PassClock::time_point back) {
    const auto us = [](PassClock::duration span) {
      return std::chrono::duration<double, std::micro>(span).count();
    };
    const int jobs = pass.jobs;
    const auto lastStart = *std::max_element(pass.start.begin(), pass.start.begin() + jobs);
    const auto [firstEnd, lastEnd] =
        std::minmax_element(pass.end.begin(), pass.end.begin() + jobs);
    start.push_back(us(lastStart - posted));
    tail.push_back(us(*lastEnd - *firstEnd));
    wake.push_back(us(back - *lastEnd));
  }

  void Report(benchmark::State& state) {
    if (start.empty()) return;
    const auto median = [](std::vector<double>& values) {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
    };
    state.counters["start_us"] = median(start);
    state.counters["tail_us"] = median(tail);
    state.counters["wake_us"] = median(wake);
  }
};

void RunInBands(SScene& scene, void (*band)(const SBand&), int threads, SPassParts& parts) {
  constexpr int kRowsPerClaim = 4;
  const int jobs = std::min(threads, SBandedPass::kMostJobs);
  SBandedPass pass{&scene, band, {0, kHeight, jobs, kRowsPerClaim, 1}};
  const auto posted = PassClock::now();
  tCJobGroup group;
  for (int job = 0; job < jobs; ++job) {
    group.PostFunction(
        [](intptr_t argument) {
          RunClaimedRows(*reinterpret_cast<SBandedPass*>(argument));
          return 0;
        },
        reinterpret_cast<intptr_t>(&pass));
  }
  group.WaitAll();
  parts.Note(pass, posted, PassClock::now());
}

void PixmanPass(SScene& scene, pixman_op_t op) {
  pixman_image_composite32(op, scene.pixmanSourceImage, nullptr, scene.pixmanTargetImage, 0, 0, 0,
                           0, 0, 0, kWidth, kHeight);
}

// Colour and luminosity are held to pixman's multiply, the floor they are
// to reach: pixman's own HSL colour and luminosity are several times slower
// than its separable modes and would set them no target at all.
pixman_op_t PixmanOperator(int mode) {
  switch (mode) {
    case 7: return PIXMAN_OP_MULTIPLY;
    case 8: return PIXMAN_OP_SCREEN;
    case 3: return PIXMAN_OP_HSL_HUE;
    case 4: return PIXMAN_OP_HSL_SATURATION;
    case 5:
    case 6: return PIXMAN_OP_MULTIPLY;
    default: return PIXMAN_OP_OVER;
  }
}

// One mode on the calling thread beside pixman's counterpart, both timed
// in the thread's processor time so that a busy machine does not tip the
// ratio; "xPixman" is our speed as a share of pixman's.
void BlendBesidePixman(benchmark::State& state, int mode) {
  SScene& scene = Scene();
  scene.layer.SetBlendMode(mode);
  TimeBesideFloor(
      state, Timing::kThread, "xPixman", [&] { scene.Reset(); }, [&] { BlendLayer(scene); },
      [&] { PixmanPass(scene, PixmanOperator(mode)); });
  scene.layer.SetBlendMode(0);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPixels));
}

void BM_BlendPaintRowNormal(benchmark::State& state) { BlendBesidePixman(state, 0); }
BENCHMARK(BM_BlendPaintRowNormal)->UseManualTime()->Unit(benchmark::kMillisecond);

// A banded pass over worker threads beside the layer blended on one thread,
// both by the wall clock; "xOneThread" is the speed-up, to be read beside
// "cores", the processors the process may run on (under taskset, fewer
// than the machine has). Each side starts from a freshly laid target:
// the one thread does not run on in the layer and target that the pass
// left in the cache and in the workers' caches.
void TimeBandsBesideOneThread(benchmark::State& state, void (*band)(const SBand&)) {
  SScene& scene = Scene();
  const int threads = static_cast<int>(state.range(0));
  SPassParts parts;
  const auto lay = [&] { scene.ResetTarget(); };
  TimeBesideFloor(
      state, Timing::kWall, "xOneThread", lay, [&] { RunInBands(scene, band, threads, parts); },
      [&] { BlendLayer(scene); }, lay);
  parts.Report(state);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPixels));
  state.counters["cores"] = platform::AllowedProcessorCount();
}

// Normal in bands.
void BM_BlendPaintRowNormalThreads(benchmark::State& state) {
  TimeBandsBesideOneThread(state, BlendBand);
}
BENCHMARK(BM_BlendPaintRowNormalThreads)
    ->ArgName("threads")
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same bands moving the same bytes without blending: "xOneThread" here
// bounds the blend's banded figure as this machine's memory and the wake-up
// of its sleeping processors allow, whatever the blending costs.
void BM_LayerBytesInBands(benchmark::State& state) {
  TimeBandsBesideOneThread(state, MoveBandBytes);
}
BENCHMARK(BM_LayerBytesInBands)
    ->ArgName("threads")
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The separable and the HSL modes against pixman's counterparts, colour
// and luminosity against its multiply.
void BM_BlendPaintRowMode(benchmark::State& state) {
  BlendBesidePixman(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BlendPaintRowMode)
    ->ArgName("mode")
    ->Arg(7)
    ->Arg(8)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The row loop alone, in runs of a tile's width as BlendPaintRow hands
// them, over one row of cells that stays in the cache: the arithmetic apart
// from the layer's memory traffic, by the SSE4.2 steps (kernels 1) and by
// the fastest the processor runs (2), on cells of pseudo-random alpha
// 1..254 (strokes 0) or on strokes (1): runs of 48 cells, clear, opaque and
// of any alpha by turns; in Normal and in the slowest modes, colour and
// luminosity.
void BM_BlendLayerRowInCache(benchmark::State& state) {
  const auto kernels = static_cast<ELayerRowKernels>(state.range(0));
  const bool strokes = state.range(1) != 0;
  const int mode = static_cast<int>(state.range(2));
  if (kernels == ELayerRowKernels::kAvx2 && BestLayerRowKernels() != kernels) {
    state.SkipWithError("no AVX2");
    return;
  }
  constexpr int kRun = CPaintCellMap::kTileSize;
  std::mt19937 engine(3);
  std::vector<uint32_t> cells(2 * kWidth);
  for (size_t i = 0; i < cells.size(); i += 2) {
    const size_t run = i / 2 / 48 % 3;
    const uint32_t alpha = !strokes    ? engine() % 254u + 1u
                           : run == 0 ? 0u
                           : run == 1 ? 255u
                                      : engine() % 256u;
    cells[i] = alpha << 24 | (engine() & 0x00FFFFFFu);
    cells[i + 1] = engine();
  }
  std::vector<PixelARGB> canvas(kWidth);
  for (PixelARGB& p : canvas) p = 0xFF000000u | (engine() & 0x00FFFFFFu);
  std::vector<PixelARGB> row = canvas;
  for (auto _ : state) {
    std::copy(canvas.begin(), canvas.end(), row.begin());
    for (int x = 0; x < kWidth; x += kRun) {
      BlendLayerRow(mode, 256, 0, cells.data() + 2 * x, 2, row.data() + x, kRun, kernels);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK(BM_BlendLayerRowInCache)
    ->ArgNames({"kernels", "strokes", "mode"})
    ->ArgsProduct({{static_cast<int>(ELayerRowKernels::kSse42),
                    static_cast<int>(ELayerRowKernels::kAvx2)},
                   {0, 1},
                   {0, 5, 6}});

// Merging four 2048 x 2048 layers of different modes into one.
void BM_CompositeLayer(benchmark::State& state) {
  constexpr int kSide = 2048;
  static const auto layers = [] {
    std::vector<std::unique_ptr<CLayer>> made;
    const int modes[] = {0, 7, 8, 12};
    for (int i = 0; i < 4; ++i) {
      made.push_back(std::make_unique<CLayer>());
      FillLayer(*made.back(), kSide, kSide, 20 + i);
      made.back()->SetBlendMode(modes[i]);
    }
    return made;
  }();
  CLayerArray array;
  for (const auto& layer : layers) array.Add(layer.get());
  CLayer target;
  target.Resize(kSide, kSide);
  for (auto _ : state) {
    tCProgress progress(kSide, tCString(), kProgressSilent);
    benchmark::DoNotOptimize(target.CompositeLayer(array, 0, 3, &progress));
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_CompositeLayer)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
