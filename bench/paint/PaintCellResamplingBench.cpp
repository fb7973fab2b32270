// Resampling a 4096 x 4096 map, in cells per second beside a memcpy of the
// same cells in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "paint/PaintCellMap.h"
#include "paint/PaintCellNav.h"

namespace {

constexpr int kSide = 4096;

void BM_ResampleFromVsMemcpy(benchmark::State& state) {
  const int target = static_cast<int>(state.range(0));
  CPaintCellMap source(kSide, kSide);
  {
    CPaintCellNav nav(&source);
    for (int y = 0; y < kSide; ++y) {
      nav.Seek(0, y, 1);
      for (int x = 0; x < kSide; ++x)
        *nav.NextCell(1) = {0xFF000000u | static_cast<uint32_t>(x * 31 + y), uint16_t(x), 0, 0};
    }
  }
  const size_t bytes = size_t{kSide} * kSide * sizeof(CPaintCell);
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  double resample = 0, copy = 0;
  for (auto _ : state) {
    CPaintCellMap out(target, target);
    auto start = std::chrono::steady_clock::now();
    {
      CPaintCellNav d(&out), s(&source);
      d.ResampleFrom(s, 0);
    }
    resample += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    copy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double n = static_cast<double>(state.iterations());
  const double cells = double(target) * target;
  state.counters["cells_per_s"] = cells * n / resample;
  state.counters["memcpy_cells_per_s"] = double(kSide) * kSide * n / copy;
  state.counters["ratio"] = (cells * n / resample) / (double(kSide) * kSide * n / copy);
}
// Smaller (boxes), the same size and larger (interpolation).
BENCHMARK(BM_ResampleFromVsMemcpy)->Arg(2048)->Arg(4096)->Arg(6144)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
