#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BesideFloor.h"
#include "content/stickers/Sticker.h"
#include "content/stickers/StickerLayer.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetTable.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Random.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/Region.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"

namespace {

constexpr int kSide = 1024;
constexpr int kStickers = 50;
constexpr int kStickerSide = 128;

// A 1024 x 1024 sticker layer holding 50 stickers of a soft-edged disc
// spread over it, turned and scaled, with their shadows; and a paint layer
// of the same size, every cell painted, whose rows the renderer blends.
struct SScene {
  CStickerSheetTable table;
  CStickerSheet sheet;
  CStickerLayer stickers;
  CLayer paint;
  std::vector<PixelARGB> row;
  CRegion whole{tCRect{0, 0, kSide, kSide}};

  SScene() : row(kSide) {
    CStickerSheetTable::Install(&table);
    auto* colour = new CImage(kStickerSide, kStickerSide);
    {
      CImNav nav(colour);
      const float r = kStickerSide / 2.0f;
      for (int y = 0; y < kStickerSide; ++y)
        for (int x = 0; x < kStickerSide; ++x) {
          const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
          const float a = d >= 1.0f ? 0.0f : (d > 0.8f ? (1.0f - d) / 0.2f : 1.0f);
          nav.GetRow(y)[x] = static_cast<PixelARGB>(a * 255.0f) << 24 |
                             static_cast<PixelARGB>(x * 255 / kStickerSide) << 16 | 0x6080u;
        }
    }
    sheet.SetStickerPlane(0, 0, colour);
    sheet.GetSticker(0)->BuildPyramids();
    const uint32_t number = table.Add(&sheet);
    stickers.Resize(kSide, kSide);
    tCRandom random(12345u, 678u);
    for (int i = 0; i < kStickers; ++i) {
      SStickerParams p;
      p.sheet = number;
      p.size = kStickerSide;
      p.x = random.NextFloat() * kSide;
      p.y = random.NextFloat() * kSide;
      p.scale = 0.75f + random.NextFloat();
      p.rotation = random.NextFloat();
      tCRect dirty;
      stickers.AddSticker(p, &dirty, 0);
    }
    paint.Resize(kSide, kSide);
    CPaintCellNav cells(paint.GetPaintCellMap());
    for (int y = 0; y < kSide; ++y) {
      cells.Seek(0, y, 1);
      for (int x = 0; x < kSide; ++x) cells.NextCell(1)->colour = 0xC0000000u | (x << 8) | y;
    }
    cells.ReleaseTiles();
  }
  ~SScene() { CStickerSheetTable::Install(nullptr); }
};

// Both on the calling thread: the layer's rebuild of the whole area from
// its stickers beside the renderer's blend of a paint layer's rows.
void BM_StickerLayerRecompositeBesideLayerBlend(benchmark::State& state) {
  const int heldOn = MultithreadingEnabled;
  MultithreadingEnabled = 0;
  SScene scene;
  TimeBesideFloor(
      state, Timing::kThread, "blend_share", NoPreparation(),
      [&] { scene.stickers.RecompositeRegion(scene.whole, nullptr); },
      [&] {
        for (int y = 0; y < kSide; ++y)
          scene.paint.BlendPaintRow(0, 0, kSide, y, scene.row.data(), 1.0f);
        benchmark::DoNotOptimize(scene.row.data());
      });
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  MultithreadingEnabled = heldOn;
}
BENCHMARK(BM_StickerLayerRecompositeBesideLayerBlend)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
