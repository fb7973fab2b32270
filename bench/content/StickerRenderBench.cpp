#include <benchmark/benchmark.h>
#include <cstdint>
#include <optional>
#include <vector>

#include "bench/BesideFloor.h"
#include "bench/PixmanTurned.h"
#include "content/stickers/Sticker.h"
#include "content/stickers/StickerInstance.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/JobGroup.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr int kSide = 512;
constexpr float kTurns = 30.0f / 360.0f;

uint32_t ColourAt(int x, int y) {
  return 0xFF000000u | static_cast<uint32_t>(x * 255 / kSide) << 16 |
         static_cast<uint32_t>(y * 255 / kSide) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
}

// A 512 x 512 sticker of four planes (colour, height, shine and metal) turned
// 30 degrees at its own size with the default shadow, and pixman's bilinear
// composite of the same colour picture turned the same way OVER a
// transparent target of the rendered image's size.
struct SScene {
  CStickerSheet sheet;
  StickerInstance sticker;
  SStickerParams params;
  std::optional<PixmanTurnedComposite> pixman;
  int width = 0;
  int height = 0;

  SScene() {
    auto* colour = new CImage(kSide, kSide);
    CImNav nav(colour);
    std::vector<uint32_t> source(static_cast<size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) nav.GetRow(y)[x] = source[y * kSide + x] = ColourAt(x, y);
    nav.Release();
    sheet.SetStickerPlane(0, 0, colour);
    for (int kind = 1; kind < 4; ++kind) {
      auto* plane = new CImage8(kSide, kSide);
      CImNav8 values(plane);
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
          values.GetRow(y)[x] = static_cast<uint8_t>(kind == 1 ? (x + y) / 4 : kind * 60);
      values.Release();
      sheet.SetStickerPlane(0, kind, plane);
    }
    params.size = kSide;
    params.rotation = kTurns;
    sticker.SetParams(params, 0, 0);
    sticker.RenderFrom(&sheet, 0);
    width = sticker.image->GetWidth();
    height = sticker.image->GetHeight();
    pixman.emplace(std::move(source), kSide, width, height, kTurns);
  }
};

// state.range(0) threads: 1 renders on the calling thread, more in bands.
void BM_StickerRenderBesidePixman(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const int heldOn = MultithreadingEnabled;
  const int heldWorkers = ProcessorCount;
  MultithreadingEnabled = threads > 1;
  ProcessorCount = threads;
  SScene scene;
  TimeBesideFloor(
      state, threads > 1 ? Timing::kWall : Timing::kThread, "pixman_share",
      [&] { scene.pixman->Clear(); }, [&] { scene.sticker.RenderFrom(&scene.sheet, 0); },
      [&] { scene.pixman->Run(); });
  // The same output size on both sides: the share is the ratio of pixels
  // per second.
  state.SetItemsProcessed(state.iterations() * scene.width * scene.height);
  MultithreadingEnabled = heldOn;
  ProcessorCount = heldWorkers;
}
BENCHMARK(BM_StickerRenderBesidePixman)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
