#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/imaging/Noise.h"
#include "framework/imaging/NoiseKinds.h"

namespace {

constexpr int kSize = 512;

// One 512 x 512 texture of a kind, one sample per pixel at pixel positions,
// into 16-bit values the way a texture fill stores them.
void BM_NoiseKind(benchmark::State& state, int kind) {
  const CNoise fillsTheGradientTable;
  const NoiseKindFunction generate = GetNoiseKindFunction(kind);
  std::vector<uint16_t> texture(kSize * kSize);
  for (auto _ : state) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        texture[y * kSize + x] = static_cast<uint16_t>(generate(static_cast<float>(x), static_cast<float>(y)));
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

const bool kRegistered = [] {
  for (int kind = 0; kind < kNoiseKindCount; ++kind) {
    const std::u16string name = GetNoiseKind(kind)->name;
    benchmark::RegisterBenchmark(("BM_NoiseKind/" + std::to_string(kind) + "/" + std::string(name.begin(), name.end())).c_str(),
                                 BM_NoiseKind, kind)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
