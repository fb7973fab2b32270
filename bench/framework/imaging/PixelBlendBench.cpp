#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/imaging/PixelBlend.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// One full-HD frame of source and destination pixels with every alpha and
// colour equally likely, the same on every run.
struct BlendFrame {
  std::vector<PixelARGB> source, destination;
  BlendFrame() : source(kWidth * kHeight), destination(kWidth * kHeight) {
    std::mt19937 random(1080u);
    for (PixelARGB& p : source) p = random();
    for (PixelARGB& p : destination) p = random();
  }
};

const BlendFrame& Frame() {
  static const BlendFrame frame;
  return frame;
}

// The way widgets call a mode: the selector once, then the function per
// pixel of each row through the pointer.
void BM_PixelBlend(benchmark::State& state, PixelBlendMode mode) {
  const BlendFrame& frame = Frame();
  std::vector<PixelARGB> result(kWidth * kHeight);
  const PixelBlendFunction blend = GetPixelBlendFunction(mode);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      const PixelARGB* s = frame.source.data() + y * kWidth;
      const PixelARGB* d = frame.destination.data() + y * kWidth;
      PixelARGB* out = result.data() + y * kWidth;
      for (int x = 0; x < kWidth; ++x) out[x] = blend(s[x], d[x]);
    }
    benchmark::DoNotOptimize(result.data());
    benchmark::ClobberMemory();
  }
  // Items are pixels: items_per_second reads as Mpixel/s in its M unit.
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

const char* const kModeNames[kPixelBlendModeCount] = {
    "Normal",        "Behind",     "Clip",
    "Replace",       "Dissolve",   "Multiply",
    "DoubleMultiply", "Screen",    "DoubleScreen",
    "Lighten",       "Darken",     "ColourDodge",
    "ColourBurn",    "SoftLight",  "HardLightRounded",
    "Overlay",       "HardLight",  "Repel",
    "Overshoot",     "OverlayRounded", "Difference",
    "InverseDifference", "InvertedSourceDifference", "InverseInvertedSourceDifference",
    "Hue",           "Saturation", "Value",
    "Colour"};

const bool kRegistered = [] {
  for (int32_t mode = 0; mode < kPixelBlendModeCount; ++mode) {
    benchmark::RegisterBenchmark((std::string("BM_PixelBlend/") + kModeNames[mode]).c_str(),
                                 BM_PixelBlend, static_cast<PixelBlendMode>(mode))
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
