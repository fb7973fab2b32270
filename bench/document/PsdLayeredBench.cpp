// The layered PSD export and import of a 2048 x 2048 painting of four
// layers, each beside ImageMagick (Magick++) writing and reading the same
// file in memory. The counters give ImageMagick's time over ours: at least
// 1 for both, ours taking at most as long as theirs.
#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <list>

#include "bench/BesideFloor.h"
#include "bench/document/BenchPaintingHost.h"
#include "document/PsdLayeredRead.h"
#include "document/PsdLayeredWrite.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerManager.h"

namespace {

constexpr int kSide = 2048;
constexpr int kLayers = 4;

// Four layers of gradients with noise: an opaque ground, then layers whose
// alpha falls off across them and that leave a band of the canvas empty.
class CBenchPainting : public CBenchPaintingHost {
 public:
  CBenchPainting() : composite(kSide, kSide) {
    StartPainting(kSide, kSide);
    CImNav(&composite).Fill(0xFF808080u);
    uint32_t seed = 4711;
    for (int i = 0; i < kLayers; ++i) {
      if (i > 0) {
        CLayerBase* layer = CreateLayerObject(CLayerBase::kKindPaint);
        layer->Resize(kSide, kSide);
        layers.GetLayers().Add(layer);
      }
      auto* layer = static_cast<CLayer*>(layers.GetLayer(i));
      layer->SetBlendMode(i == 2 ? 25 : 0);
      CPaintCellMap& cells = *layer->GetPaintCellMap();
      for (int y = 0; y < kSide; ++y) {
        if (i > 0 && y / 256 == i) continue;
        for (int x = 0; x < kSide; ++x) {
          seed = seed * 1664525u + 1013904223u;
          const uint32_t noise = seed >> 30;
          const uint32_t alpha = i == 0 ? 255 : 255 - static_cast<uint32_t>(x * 128 / kSide);
          const uint32_t colour = alpha << 24 | ((x / 8 + noise) & 0xFF) << 16 |
                                  ((y / 8 + i * 40) & 0xFF) << 8 | (((x + y) / 16) & 0xFF);
          cells.GetTile(cells.GetTileIndex(x, y), 0)->GetCells()[(y & 127) * 128 + (x & 127)] = {
              colour, 60, 0, 0};
        }
      }
    }
    layers.RefreshLayerStates();
  }
  CImage* RenderComposite(int) override { return &composite; }

  CImage composite;
};

// ImageMagick's images of the file: the merged image, then the layers.
std::list<Magick::Image> MagickRead(tCMemFile& file) {
  std::list<Magick::Image> images;
  const Magick::Blob blob(file.GetData(), static_cast<size_t>(file.GetLength()));
  Magick::readImages(&images, blob);
  return images;
}

Magick::Blob MagickWrite(std::list<Magick::Image>& images) {
  Magick::Blob blob;
  for (Magick::Image& image : images) image.magick("PSD");
  Magick::writeImages(images.begin(), images.end(), &blob, true);
  return blob;
}

void BM_PsdLayeredExportBesideMagickWrite(benchmark::State& state) {
  Magick::InitializeMagick(nullptr);
  CBenchPainting painting;
  tCMemFile file;
  PsdWriteLayeredPainting(&file, &painting);
  std::list<Magick::Image> images = MagickRead(file);
  TimeBesideFloor(
      state, Timing::kWall, "magick_write_over_export", [&] { file.Reset(); },
      [&] { benchmark::DoNotOptimize(PsdWriteLayeredPainting(&file, &painting)); },
      [&] { benchmark::DoNotOptimize(MagickWrite(images)); });
  state.counters["file_bytes"] = static_cast<double>(file.GetLength());
  state.counters["magick_images"] = static_cast<double>(images.size());
}
BENCHMARK(BM_PsdLayeredExportBesideMagickWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PsdLayeredImportBesideMagickRead(benchmark::State& state) {
  Magick::InitializeMagick(nullptr);
  CBenchPainting painting;
  tCMemFile file;
  PsdWriteLayeredPainting(&file, &painting);
  CBenchPainting target;
  int opened = 0;
  TimeBesideFloor(
      state, Timing::kWall, "magick_read_over_import", [&] { file.SeekToStart(); },
      [&] { opened = PsdReadLayeredPainting(&file, &target); },
      [&] { benchmark::DoNotOptimize(MagickRead(file)); });
  state.counters["layers"] = opened == 0 ? target.layers.GetLayerCount() : -1;
}
BENCHMARK(BM_PsdLayeredImportBesideMagickRead)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
