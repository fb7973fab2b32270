#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllowedProcessors.h"
#include "bench/BesideFloor.h"
#include "content/stickers/Sticker.h"
#include "content/stickers/StickerPlaneSet.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr int kSide = 4096;
constexpr int kGrid = 10;
// The cut may take this many copies of its bytes, beside its pyramids.
constexpr double kCopiesAllowed = 4.0;

// Eight whole plane images of 4096 x 4096 cut by a 10 x 10 grid into a
// new sheet, beside a memcpy of the same bytes and beside the stickers'
// pyramids, which the sheet's preview draws from, built again alone.
// Counters: "memcpy_share" is the copy's time over the cut's;
// "pyramid_share" the pyramids' time over the cut's; "budget_share" is
// (4 copies + the pyramids) over the cut, at least 1 when the cut keeps
// to its figure; "rest_in_copies" what the cut takes beside its pyramids,
// in copies. One worker is timed on the thread's processor time, more by
// the wall clock.
void BM_StickerCutBesideMemcpy(benchmark::State& state) {
  const int savedWorkers = ProcessorCount;
  ProcessorCount = static_cast<int>(state.range(0));
  const Timing timing = ProcessorCount > 1 ? Timing::kWall : Timing::kThread;
  CStickerPlaneSet planes;
  size_t bytes = 0;
  for (int plane = 0; plane < CSticker::kPlaneCount; ++plane) {
    CImageBase* image = CStickerPlaneSet::NewPlaneImage(plane);
    image->Allocate(kSide, kSide);
    uint8_t* pixels = nullptr;
    image->LockAllPixels(&pixels);
    const size_t size = static_cast<size_t>(image->GetRowBytes()) * kSide;
    for (size_t i = 0; i < size; ++i) pixels[i] = static_cast<uint8_t>(i * 7 + plane);
    image->UnlockAllPixels();
    bytes += size;
    planes.SetImage(plane, image);
  }
  planes.SetGrid(kGrid, kGrid);
  const CopyFloor copy(bytes);
  double cutSeconds = 0;
  double copySeconds = 0;
  double pyramidSeconds = 0;
  for (auto _ : state) {
    auto sheet = std::make_unique<CStickerSheet>();
    const double start = SecondsNow(timing);
    planes.BuildSheet(sheet.get());
    benchmark::ClobberMemory();
    const double cutEnd = SecondsNow(timing);
    copy();
    benchmark::ClobberMemory();
    const double copyEnd = SecondsNow(timing);
    for (int i = 0; i < sheet->GetStickerCount(); ++i)
      if (CSticker* sticker = sheet->GetSticker(i)) sticker->ClearPyramids();
    const double pyramidStart = SecondsNow(timing);
    sheet->BuildPyramids();
    const double pyramidEnd = SecondsNow(timing);
    cutSeconds += cutEnd - start;
    copySeconds += copyEnd - cutEnd;
    pyramidSeconds += pyramidEnd - pyramidStart;
    state.SetIterationTime(cutEnd - start);
  }
  ProcessorCount = savedWorkers;
  if (cutSeconds <= 0 || copySeconds <= 0) return;
  state.counters["memcpy_share"] = copySeconds / cutSeconds;
  state.counters["pyramid_share"] = pyramidSeconds / cutSeconds;
  state.counters["budget_share"] = (kCopiesAllowed * copySeconds + pyramidSeconds) / cutSeconds;
  state.counters["rest_in_copies"] = (cutSeconds - pyramidSeconds) / copySeconds;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StickerCutBesideMemcpy)
    ->Apply(OneAndAllowedWorkers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
