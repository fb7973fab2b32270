#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench/BesideFloor.h"
#include "bench/framework/imaging/RandomPixels.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"

namespace {

// Two images allocated one after another, as a program makes them, copied
// into each other in turn (both distances between them) beside a memcpy of
// the same bytes between two page-aligned buffers. A large block freed first
// makes the C library take later blocks of this size from its heap, end to
// end, as it does in a program that has run for a while.
void BM_CopyImage(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::free(std::malloc(size_t{32} << 20));
  CImage first(width, height);
  CImage second(width, height);
  FillRandomPixels(first, 7u);
  CImage* images[2] = {&first, &second};
  const CopyFloor floor(static_cast<size_t>(width) * height * 4);
  int turn = 0;
  TimeBesideFloor(
      state, Timing::kThread, "of_memcpy", [] {},
      [&] {
        benchmark::DoNotOptimize(CopyImage(images[1 - turn], images[turn]));
        turn = 1 - turn;
      },
      floor);
  state.SetBytesProcessed(state.iterations() * int64_t{width} * height * 4);
}
BENCHMARK(BM_CopyImage)
    ->ArgNames({"width", "height"})
    ->Args({1920, 1080})
    ->Args({4096, 4096})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
