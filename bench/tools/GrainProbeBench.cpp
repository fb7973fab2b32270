// The paper-grain probe alone, on the stroke figures' grain: dabs of one
// radius along a diagonal, each probed in its bands as a stroke step is.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "tools/base/StrokeFalloffTable.h"
#include "tools/base/StrokeTarget.h"
#include "tools/base/ToolBase.h"

namespace {

// A tool with no tables and no paint of its own, so that the probe it inherits can run by itself.
// Head() hands out the inherited input state, which the benchmark fills in where a stroke would.
class CProbeBench : public CToolBase {
 public:
  CProbeBench() : CToolBase(4901) { BuildStrokeFalloffTable(); }
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 2.0f; }
  float GetMaxNibSize() override { return 200.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  SStrokeInputState& Head() { return NewHd; }
};

constexpr int kDabs = 256;

// Dabs per second.
void BM_GrainProbe(benchmark::State& state) {
  const float radius = static_cast<float>(state.range(0));
  CImage8 image(64, 64);
  CImNav8 grain(&image);
  for (int y = 0; y < 64; ++y) {
    // The sum wraps at 256, so neighbours differ sharply: x = 1, y = 2 gives 219, while x = 3, y =
    // 2 gives 293 and is stored as 37.
    for (int x = 0; x < 64; ++x) grain.GetRow(y)[x] = static_cast<uint8_t>((x * 37 + y * 91) & 255);
  }
  SStrokeTarget target;
  target.grain = &grain;
  target.grainStrength = 256;
  CProbeBench tool;
  // The setting outlives this benchmark, so its value is kept here and put back after the loop.
  const int multithreading = MultithreadingEnabled;
  MultithreadingEnabled = 0;
  for (auto _ : state) {
    for (int i = 0; i < kDabs; ++i) {
      const float at = 100.0f + 1.37f * static_cast<float>(i);
      const float h = radius + 1.5f;
      // The casts cut towards zero, which rounds down here as no edge is negative. Radius 20 at
      // 100 gives h = 21.5 and edges 78 and 122.
      const tCRect rect{static_cast<int>(at - h), static_cast<int>(at - h),
                        static_cast<int>(at + h) + 1, static_cast<int>(at + h) + 1};
      tool.Head().point.x = at;
      tool.Head().point.y = at;
      // An empty range, its minimum above its maximum, so that nothing of the last dab's grain
      // carries over.
      tool.Head().grainMin = 999999999;
      tool.Head().grainMax = 0;
      tool.ProbeGrainInBands(target, rect, 2.0f * radius, 1);
      benchmark::DoNotOptimize(tool.Head().grainMax);
    }
  }
  MultithreadingEnabled = multithreading;
  state.SetItemsProcessed(state.iterations() * kDabs);
}

}  // namespace

BENCHMARK(BM_GrainProbe)->Arg(20)->Arg(75);
