// Reading a version 6 brush file of 100 PackBits tips of 1000 x 1000
// from memory, beside a memcpy of the bytes the tips decode to.
#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "framework/base/MemFile.h"
#include "plugins/brushes/AbrBrushes.h"
#include "tests/plugins/brushes/AbrFileBytes.h"

namespace {

constexpr int kSide = 1000;
constexpr int kTips = 100;

abr_bytes::Bytes HundredTips() {
  using namespace abr_bytes;
  // Packed once and shared by all the samples, since the tips differ in nothing.
  const Bytes packed = PackTip(PatternTip(kSide, kSide), kSide, kSide);
  std::vector<Bytes> samples;
  for (int i = 0; i < kTips; ++i) samples.push_back(Sample(2, {0, 0, kSide, kSide}, 8, 1, packed));
  return FileV6(2, samples);
}

void BM_AbrReadPackedTips(benchmark::State& state) {
  const abr_bytes::Bytes file = HundredTips();
  tCMemFile stream;
  stream.Write(file.data(), static_cast<int>(file.size()));
  // One byte a pixel at 8 bits: 1000 x 1000 x 100 = 100,000,000 bytes.
  const CopyFloor floor(static_cast<size_t>(kSide) * kSide * kTips);
  tCArray<SAbrBrushTip> tips;
  TimeBesideFloor(
      state, Timing::kThread, "memcpy_share",
      [&] {
        // Every read has to start from an empty list and the beginning of the stream, which the
        // read before left further on; the count check below relies on it.
        tips.RemoveAll();
        stream.SetPosition(0);
      },
      [&] {
        if (ReadAbrBrushes(&stream, &tips) || tips.GetCount() != kTips) state.SkipWithError("not read");
      },
      floor);
  // The inverse of the share: a memcpy taking a quarter of the read's time gives 4. A missing or
  // zero share gives 0 instead of a division by zero.
  state.counters["slowdown"] = state.counters["memcpy_share"] > 0 ? 1.0 / state.counters["memcpy_share"] : 0;
}
BENCHMARK(BM_AbrReadPackedTips)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
