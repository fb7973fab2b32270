#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BesideFloor.h"
#include "content/stickers/Sticker.h"
#include "content/stickers/StickerPlaneSet.h"
#include "content/stickers/StickerSheet.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr int kSide = 4096;
constexpr int kGrid = 10;

// Eight whole plane images of 4096 x 4096 cut by a 10 x 10 grid into a
// new sheet, beside a memcpy of the same bytes: the counter "memcpy_share"
// is the copy's time over the cut's (at least 0.25 asked, the preview of
// the sheet included in the cut).
void BM_StickerCutBesideMemcpy(benchmark::State& state) {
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
  std::vector<uint8_t> from(bytes, 1);
  std::vector<uint8_t> to(bytes, 0);
  std::unique_ptr<CStickerSheet> sheet;
  TimeBesideFloor(
      state, Timing::kThread, "memcpy_share", [&] { sheet = std::make_unique<CStickerSheet>(); },
      [&] { planes.BuildSheet(sheet.get()); }, [&] { std::memcpy(to.data(), from.data(), bytes); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StickerCutBesideMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
