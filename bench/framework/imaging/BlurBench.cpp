#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "framework/base/JobGroup.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr int kSide = 2048;

// A 2048 x 2048 image of random 16-bit values, refilled before each blur so
// that every iteration filters the same picture.
void FillRandom(CImage16& image) {
  CImNav16 nav(&image);
  std::mt19937 random(2048u);
  for (int y = 0; y < nav.GetHeight(); ++y) {
    uint16_t* row = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) row[x] = static_cast<uint16_t>(random());
  }
}

void BM_Blur16(benchmark::State& state) {
  const int savedWorkers = ProcessorCount;
  const int savedSwitch = MultithreadingEnabled;
  ProcessorCount = static_cast<int>(state.range(0));
  MultithreadingEnabled = 1;
  const float radius = static_cast<float>(state.range(1));
  CImage16 image(kSide, kSide);
  for (auto _ : state) {
    state.PauseTiming();
    FillRandom(image);
    state.ResumeTiming();
    benchmark::DoNotOptimize(BlurImage16(&image, radius));
    benchmark::ClobberMemory();
  }
  ProcessorCount = savedWorkers;
  MultithreadingEnabled = savedSwitch;
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}
BENCHMARK(BM_Blur16)
    ->ArgNames({"workers", "radius"})
    ->ArgsProduct({{1, 2, 4, 8}, {4, 32}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
