#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "bench/BesideFloor.h"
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

// The banded blur with the given worker count beside the same blur on the
// calling thread alone; "xOneWorker" is the speed-up by the wall clock.
void BM_Blur16(benchmark::State& state) {
  const int savedWorkers = ProcessorCount;
  const int savedSwitch = MultithreadingEnabled;
  MultithreadingEnabled = 1;
  const int workers = static_cast<int>(state.range(0));
  const float radius = static_cast<float>(state.range(1));
  CImage16 image(kSide, kSide);
  const auto blurWith = [&](int count) {
    ProcessorCount = count;
    benchmark::DoNotOptimize(BlurImage16(&image, radius));
  };
  // The blur costs the same whatever the values, so the one-worker blur
  // may run over the already blurred picture.
  TimeBesideFloor(
      state, Timing::kWall, "xOneWorker", [&] { FillRandom(image); }, [&] { blurWith(workers); },
      [&] { blurWith(1); });
  ProcessorCount = savedWorkers;
  MultithreadingEnabled = savedSwitch;
  state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}
BENCHMARK(BM_Blur16)
    ->ArgNames({"workers", "radius"})
    ->ArgsProduct({{1, 2, 4, 8}, {4, 32}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// A brush's wetness mask: a square part of an 80 x 80 image, blurred on the
// calling thread once per dab, so its fixed costs count as much as its
// passes.
void BM_Blur16Mask(benchmark::State& state) {
  constexpr int kMaskImageSide = 80;
  const int side = static_cast<int>(state.range(0));
  const float radius = static_cast<float>(state.range(1));
  CImage16 image(kMaskImageSide, kMaskImageSide);
  FillRandom(image);
  const int corner = (kMaskImageSide - side) / 2;
  const tCRect part{corner, corner, corner + side, corner + side};
  for (auto _ : state) {
    CImNav16 nav(&image, &part);
    benchmark::DoNotOptimize(BlurNav16(&nav, radius));
  }
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}
BENCHMARK(BM_Blur16Mask)->ArgNames({"side", "radius"})->ArgsProduct({{44, 80}, {4, 8}});

// The palette knife's blur of captured paint: both halves (half 0) or the
// low half (half 1, opaque paint's red) of a square part of a larger 32-bit
// image, on the calling thread once per dab, at the small radii its nibs
// take (tenths of a unit of radius).
void BM_Blur32Box(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const float radius = static_cast<float>(state.range(1)) / 10.0f;
  const bool lowHalf = state.range(2) != 0;
  const int multithreading = MultithreadingEnabled;
  MultithreadingEnabled = 0;
  CImage image(side + 7, side + 3);
  {
    CImNav nav(&image);
    std::mt19937 random(side);
    for (int y = 0; y < nav.GetHeight(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(nav.GetRowBytesAt(y));
      for (int x = 0; x < nav.GetWidth(); ++x) row[x] = random();
    }
  }
  const tCRect part{2, 1, 2 + side, 1 + side};
  for (auto _ : state) {
    CImNav nav(&image, &part);
    benchmark::DoNotOptimize(lowHalf ? BlurNavHalf(&nav, radius, 0) : BlurNav32(&nav, radius));
  }
  MultithreadingEnabled = multithreading;
  state.SetItemsProcessed(state.iterations() * int64_t{side} * side);
}
BENCHMARK(BM_Blur32Box)
    ->ArgNames({"side", "radius10", "half"})
    ->ArgsProduct({{40, 150, 300}, {15, 30}, {0, 1}});

}  // namespace
