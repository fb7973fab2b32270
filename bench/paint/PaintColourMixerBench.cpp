#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "paint/blend/ArgbOver.h"
#include "paint/blend/PaintColourMixer.h"

// The mixer runs once per touched cell per dab, so the brushes' stroke
// figures rest on its cost per cell. Each benchmark times its mixer pass
// and, in the same iteration, the plain integer over of the same pairs; the
// counter "xArgbOver" is the mixer's time over the over's.

namespace {

constexpr int kPairs = 1 << 20;

struct SPairs {
  std::vector<CPaintCell> cells;
  std::vector<PixelARGB> paint;
};

// Random colours: the cells mostly opaque, the paint of any alpha but 0 and
// 255, so that the hue model is reached and not its shortcuts.
const SPairs& Pairs() {
  static const SPairs pairs = [] {
    SPairs made;
    std::mt19937 engine(17);
    const auto random = [&engine] { return static_cast<uint32_t>(engine()); };
    made.cells.resize(kPairs);
    made.paint.resize(kPairs);
    for (int i = 0; i < kPairs; ++i) {
      const PixelARGB alpha = i % 4 ? 0xFF000000u : (random() % 254u + 1u) << 24;
      made.cells[i] = {alpha | (random() & 0x00FFFFFFu), 40, 0, 0};
      made.paint[i] = (random() % 254u + 1u) << 24 | (random() & 0x00FFFFFFu);
    }
    return made;
  }();
  return pairs;
}

template <class Pass>
double Seconds(Pass&& pass) {
  const auto start = std::chrono::steady_clock::now();
  pass();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double OverPass(const SPairs& pairs, std::vector<PixelARGB>& out) {
  return Seconds([&] {
    for (int i = 0; i < kPairs; ++i) out[i] = ArgbOver(pairs.cells[i].colour, pairs.paint[i]);
    benchmark::DoNotOptimize(out.data());
  });
}

void Report(benchmark::State& state, double mixerSeconds, double overSeconds) {
  state.SetItemsProcessed(state.iterations() * kPairs);
  state.counters["xArgbOver"] = mixerSeconds / overSeconds;
}

void BM_Mix(benchmark::State& state) {
  const SPairs& pairs = Pairs();
  CPaintColourMixer mixer;
  mixer.SetRealBlending(static_cast<int>(state.range(0)));
  std::vector<PixelARGB> out(kPairs);
  double mixerSeconds = 0.0;
  double overSeconds = 0.0;
  for (auto _ : state) {
    const double seconds = Seconds([&] {
      for (int i = 0; i < kPairs; ++i) out[i] = mixer.Mix(pairs.cells[i].colour, pairs.paint[i]);
      benchmark::DoNotOptimize(out.data());
    });
    state.SetIterationTime(seconds);
    mixerSeconds += seconds;
    overSeconds += OverPass(pairs, out);
  }
  Report(state, mixerSeconds, overSeconds);
}
BENCHMARK(BM_Mix)->ArgName("real")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Deposit(benchmark::State& state) {
  const SPairs& pairs = Pairs();
  CPaintColourMixer mixer;
  mixer.SetRealBlending(static_cast<int>(state.range(0)));
  std::vector<CPaintCell> cells;
  std::vector<PixelARGB> out(kPairs);
  double mixerSeconds = 0.0;
  double overSeconds = 0.0;
  for (auto _ : state) {
    cells = pairs.cells;
    const double seconds = Seconds([&] {
      for (int i = 0; i < kPairs; ++i) mixer.Deposit(cells[i], pairs.paint[i], 150, 20);
      benchmark::DoNotOptimize(cells.data());
    });
    state.SetIterationTime(seconds);
    mixerSeconds += seconds;
    overSeconds += OverPass(pairs, out);
  }
  Report(state, mixerSeconds, overSeconds);
}
BENCHMARK(BM_Deposit)
    ->ArgName("real")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
