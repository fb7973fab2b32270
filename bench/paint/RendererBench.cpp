#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <semaphore>
#include <vector>

#include "bench/BesideFloor.h"
#include "canvas/Canvas.h"
#include "canvas/Renderer.h"
#include "document/project/ProjectInfo.h"
#include "framework/base/JobGroup.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "platform/ProcessInfo.h"
#include "platform/ThreadPool.h"

// A redraw composes every paint layer's cells into the display image and
// lights them. Each benchmark renders a 1920 x 1080 canvas whose layers
// are painted with depth in every tile and, in the same iteration, copies
// the bytes of the cells read (8 per cell and layer) with as many jobs on
// the job group as the render uses. "times_memcpy" is the render's time
// over the copy's.

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// A stroke's pass recomposes about this much.
constexpr int kStrokeSpan = 160;

struct SScene {
  CCanvas canvas;
  CTN3Renderer renderer;

  explicit SScene(int layerCount) {
    canvas.Init();
    CProjectInfo description;
    description.width = kWidth;
    description.height = kHeight;
    canvas.SetUpForSize(description);
    renderer.SetUp();
    CLayerManager* layers = canvas.GetLayerManager();
    for (int i = 1; i < layerCount; ++i) layers->CreateLayerOfKind(i, CLayerBase::kKindPaint);
    std::mt19937 engine(11);
    for (int i = 0; i < layerCount; ++i) {
      auto* layer = dynamic_cast<CLayer*>(layers->GetLayer(i));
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
    }
  }
};

// The floor: a copy of the cells' bytes cut into as many jobs.
class ParallelCopy {
 public:
  ParallelCopy(size_t bytes, int jobs) : m_jobs(std::max(jobs, 1)) {
    const size_t share = bytes / static_cast<size_t>(m_jobs) + 1;
    for (int i = 0; i < m_jobs; ++i) m_parts.push_back(std::make_unique<CopyFloor>(share));
  }
  void operator()() const {
    tCJobGroup group;
    for (const auto& part : m_parts)
      group.PostFunction(&ParallelCopy::Run, reinterpret_cast<intptr_t>(part.get()));
    group.WaitAll();
  }

 private:
  static int Run(intptr_t part) {
    (*reinterpret_cast<const CopyFloor*>(part))();
    return 0;
  }
  int m_jobs;
  std::vector<std::unique_ptr<CopyFloor>> m_parts;
};

SScene& SceneOf(int layerCount) {
  static std::unique_ptr<SScene> scene;
  static int made = 0;
  if (!scene || made != layerCount) {
    scene.reset();
    scene = std::make_unique<SScene>(layerCount);
    made = layerCount;
  }
  return *scene;
}

// Arguments: layers, processors (1 runs on the calling thread), lighting,
// stroke span (0 the whole canvas), and 1 for the per-pixel reference
// forms instead of the vector steps.
void BM_RenderRegion(benchmark::State& state) {
  const int layerCount = static_cast<int>(state.range(0));
  const int processors = static_cast<int>(state.range(1));
  const int processorsBefore = ProcessorCount;
  ProcessorCount = processors;
  SScene& scene = SceneOf(layerCount);
  scene.renderer.lightingEnabled = static_cast<int>(state.range(2));
  const bool stroke = state.range(3) != 0;
  scene.renderer.rowKernels =
      state.range(4) != 0 ? ELayerRowKernels::kReference : BestLayerRowKernels();
  const int width = stroke ? kStrokeSpan : kWidth;
  const int height = stroke ? kStrokeSpan : kHeight;
  const int jobs = processors > 1 ? CTN3Renderer::BandJobCount() : 1;
  const ParallelCopy floor(static_cast<size_t>(width) * height * layerCount * sizeof(CPaintCell),
                           jobs);
  const auto prepare = [&] {
    if (!stroke) return;
    scene.canvas.ResetDirtySpans();
    scene.canvas.MarkDirtyRect(800, 400, 800 + width, 400 + height);
  };
  const auto pass = [&] {
    scene.renderer.RenderRegion(scene.canvas.GetCompositeImage(), &scene.canvas, stroke ? 0 : 1,
                                0, -1, nullptr, 0);
  };
  TimeBesideFloor(state, Timing::kWall, "memcpy_share", prepare, pass, floor);
  if (state.counters.count("memcpy_share") && state.counters["memcpy_share"].value > 0)
    state.counters["times_memcpy"] = 1.0 / state.counters["memcpy_share"].value;
  if (state.counters.count("cpu_share") && state.counters["cpu_share"].value > 0)
    state.counters["cpu_times_memcpy"] = 1.0 / state.counters["cpu_share"].value;
  state.counters["processors"] = processors;
  state.counters["bands"] = jobs;
  ProcessorCount = processorsBefore;
}

BENCHMARK(BM_RenderRegion)
    ->ArgNames({"layers", "processors", "lit", "stroke", "reference"})
    ->Args({4, 8, 1, 0, 0})  // the figure: at most 6 times the copy
    ->Args({4, 8, 1, 0, 1})
    ->Args({1, 8, 1, 0, 0})
    ->Args({16, 8, 1, 0, 0})
    ->Args({4, 8, 0, 0, 0})
    ->Args({4, 1, 1, 0, 0})
    ->Args({4, 2, 1, 0, 0})
    ->Args({4, 4, 1, 0, 0})
    ->Args({4, 8, 1, 1, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Pool workers held on a gate, asleep, so that the rest of the pool is what
// a machine with fewer processors would have; the calling thread is held
// meanwhile to the processors of the workers left free, as a poster on such
// a machine shares them. Each worker is held to a processor of its own.
class CHeldWorkers {
 public:
  CHeldWorkers() : m_allowed(platform::AllowedProcessors()) {}
  ~CHeldWorkers() { Release(); }

  // Holds all but `free` of the pool's workers; false where the pool has
  // no more than that.
  bool Hold(int free) {
    const int held = static_cast<int>(m_allowed.size()) - free;
    if (free < 1 || held < 1 || platform::ThreadPoolSize() != static_cast<int>(m_allowed.size()))
      return false;
    m_arrived.emplace(held);
    m_taken.clear();
    for (int i = 0; i < held; ++i) platform::QueueWorkItem(&CHeldWorkers::Wait, this);
    m_held = held;
    m_arrived->wait();
    std::vector<int> rest;
    for (const int cpu : m_allowed)
      if (std::find(m_taken.begin(), m_taken.end(), cpu) == m_taken.end()) rest.push_back(cpu);
    platform::HoldCurrentThreadTo(rest);
    return true;
  }
  void Release() {
    if (m_held == 0) return;
    platform::HoldCurrentThreadTo(m_allowed);
    m_gate.release(m_held);
    for (; m_held > 0; --m_held) m_left.acquire();
  }

 private:
  static int Wait(void* self) {
    auto& held = *static_cast<CHeldWorkers*>(self);
    {
      std::lock_guard lock(held.m_lock);
      held.m_taken.push_back(sched_getcpu());
    }
    held.m_arrived->count_down();
    held.m_gate.acquire();
    held.m_left.release();
    return 0;
  }

  const std::vector<int> m_allowed;
  std::optional<std::latch> m_arrived;
  std::counting_semaphore<64> m_gate{0};
  std::counting_semaphore<64> m_left{0};
  std::mutex m_lock;
  // The processors of the held workers.
  std::vector<int> m_taken;
  int m_held = 0;
};

// The whole canvas of four lit layers rendered with every worker the
// process may run on, beside the same render with all but four of them
// held: "xFourWorkers" is the four workers' time over all of them, what the
// render gains on eight processors over four when run under taskset on
// eight.
void BM_RenderRegionAllWorkersBesideFour(benchmark::State& state) {
  constexpr int kFewer = 4;
  const int processorsBefore = ProcessorCount;
  const int allowed = platform::AllowedProcessorCount();
  if (allowed <= kFewer) {
    state.SkipWithError("the process may run on four processors or fewer");
    return;
  }
  SScene& scene = SceneOf(4);
  scene.renderer.lightingEnabled = 1;
  scene.renderer.rowKernels = BestLayerRowKernels();
  CHeldWorkers held;
  bool holding = true;
  const auto render = [&] {
    scene.renderer.RenderRegion(scene.canvas.GetCompositeImage(), &scene.canvas, 1, 0, -1,
                                nullptr, 0);
  };
  TimeBesideFloor(
      state, Timing::kWall, "xFourWorkers",
      [&] {
        held.Release();
        ProcessorCount = allowed;
      },
      render, render,
      [&] {
        ProcessorCount = kFewer;
        holding = held.Hold(kFewer) && holding;
      });
  held.Release();
  ProcessorCount = processorsBefore;
  if (!holding) state.SkipWithError("the pool's workers could not be held");
  state.counters["workers"] = allowed;
}
BENCHMARK(BM_RenderRegionAllWorkersBesideFour)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
