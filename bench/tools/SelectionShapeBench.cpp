// The selection's rasterisers over a whole canvas-sized scratch image: the
// ellipse and a lasso of 200 points on 4096 x 4096, the magic wand on a
// noisy painting of 2048 x 2048, each beside a memset of the same mask
// bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BesideFloor.h"
#include "framework/base/Random.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "tools/base/SelectionCanvas.h"
#include "tools/base/SelectionTool.h"

namespace {

constexpr int kShapeSide = 4096;
constexpr int kWandSide = 2048;

// A canvas of one painted layer, its view one to one.
class WandCanvas : public CSelectionCanvas {
 public:
  explicit WandCanvas(int side) : m_side(side) { m_layer.Resize(side, side); }
  int GetWidth() const override { return m_side; }
  int GetHeight() const override { return m_side; }
  float GetZoom() const override { return 1.0f; }
  float GetRotation() const override { return 0.0f; }
  tCPointF WindowToCanvas(tCPointF point) const override { return point; }
  tCPointF CanvasToWindow(tCPointF point) const override { return point; }
  tCPointF GetWidgetOrigin() override { return {}; }
  int IsProxy() const override { return 0; }
  CWidget* GetWidget() const override { return nullptr; }
  CCanvasLassoPath* GetLassoPath() const override { return nullptr; }
  CImage16* GetSelectionMask() override { return nullptr; }
  int GetSelectionMode() const override { return 0; }
  void SetSelectionMode(int) override {}
  void BeginUndoRecord(int) override {}
  void RecordMaskUndoArea(const tCRect&) override {}
  void EndUndoRecord() override {}
  int RebuildOutline() override { return 0; }
  void InvalidateOutline() override {}
  void SetOutlineOffset(tCPoint) override {}
  void ExtendOutlineRect(const tCRect&) override {}
  int MoveSelection(float, float, int) override { return 0; }
  int ClearSelection() override { return 0; }
  int InvertSelection() override { return 0; }
  tCRect GetSelectionBounds() override { return {-1, -1, -1, -1}; }
  // The layer is lent through sampled and stays the canvas's own. The unique_ptr is left
  // untouched, as no merged layer is made for the caller to keep.
  int GetWandLayer(int, std::unique_ptr<CLayer>*, CLayer** sampled) override {
    *sampled = &m_layer;
    return 0;
  }
  CLayer& Layer() { return m_layer; }

 private:
  int m_side;
  CLayer m_layer;
};

// Bluish paint with a little noise in every channel, so that the wand
// matches most cells by distance rather than by equality.
void PaintNoise(CLayer& layer, int side) {
  // Fixed seeds give the same noise on each run, so the wand meets the same cells and its figures
  // can be compared.
  tCRandom random(12345u, 678u);
  CPaintCellMap* map = layer.GetPaintCellMap();
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      CPaintCellMap::CPaintCellTile* tile = map->GetTile(map->GetTileIndex(x, y), 0);
      // Taking the low bits as the place within a tile holds only while the tile's side is a power
      // of two.
      constexpr int kMask = CPaintCellMap::kTileSize - 1;
      CPaintCell& cell = tile->GetCells()[(y & kMask) * CPaintCellMap::kTileSize + (x & kMask)];
      // The product repeats the low byte in all three channels, and the mask keeps four bits of
      // each: 5 becomes 0x050505 and the cell 0xFF2545A5. A channel gains at most 15, so even 0xA0
      // ends at 0xAF, with no carry into its neighbour or into the alpha.
      const auto noise = static_cast<uint32_t>(random.NextInt() * 0x10101) & 0x0F0F0Fu;
      cell.colour = 0xFF2040A0u + noise;
    }
}

// Times the pass against a memset of side x side 16-bit values, 32 MiB for 4096 and 8 MiB for
// 2048. The memset has a buffer of its own, so it doesn't touch what the pass drew. One image
// serves all the runs and the set-up step is empty, so a pass that needs a cleared image has to
// clear it itself.
template <class Pass>
void BesideMemset(benchmark::State& state, int side, Pass&& pass) {
  CImage16 image(side, side);
  CImNav16 pixels(&image);
  std::vector<uint16_t> mask(static_cast<size_t>(side) * side);
  TimeBesideFloor(
      state, Timing::kThread, "memset_share", [] {}, [&] { pass(pixels); },
      [&] {
        std::memset(mask.data(), 0xFF, mask.size() * sizeof(uint16_t));
        // Nothing else reads the buffer, so without this the compiler could drop the memset and
        // leave nothing to compare with.
        benchmark::DoNotOptimize(mask.data());
      });
}

void BM_SelectionEllipse(benchmark::State& state) {
  CSelectionTool tool;
  BesideMemset(state, kShapeSide, [&](CImNav16& pixels) {
    tool.FillEllipse({2048.0f, 2048.0f}, 1800.0f, 900.0f, 0.5f, {&pixels, 1});
  });
}

void BM_SelectionLasso(benchmark::State& state) {
  std::vector<tCPointF> lasso;
  for (int i = 0; i < 200; ++i) {
    const float angle = static_cast<float>(i) * 6.2831855f / 200.0f;
    // Seven lobes, the radius swinging between 1200 and 1800. About the centre at 2048 the outline
    // stays within 248 and 3848, inside the image on every side.
    const float radius = 1500.0f + 300.0f * std::sin(angle * 7.0f);
    lasso.push_back({2048.0f + radius * std::cos(angle), 2048.0f + radius * std::sin(angle)});
  }
  // The first point again at the end closes the outline, so the list holds 201 entries for 200
  // corners.
  lasso.push_back(lasso.front());
  CSelectionTool tool;
  BesideMemset(state, kShapeSide, [&](CImNav16& pixels) { tool.FillPolygon(lasso, {&pixels, 1}); });
}

void BM_SelectionMagicWand(benchmark::State& state) {
  WandCanvas canvas(kWandSide);
  PaintNoise(canvas.Layer(), kWandSide);
  CSelectionTool tool;
  // The tool is given the address of a local canvas, which is declared before the tool and so is
  // destroyed after it.
  tool.SetSelectionCanvas(&canvas);
  tool.SetProperty(CSelectionTool::kToleranceId, 0.2f);
  BesideMemset(state, kWandSide, [&](CImNav16& pixels) {
    // Each run starts from an empty mask, as the image still holds the last run's selection. The
    // clearing is part of the pass and counts in its time.
    pixels.Fill(0);
    tool.MagicWand({1024.0f, 1024.0f}, &pixels);
  });
}

}  // namespace

// With manual time the library reports the durations handed to it for each iteration instead of
// those of its own clock.
BENCHMARK(BM_SelectionEllipse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionLasso)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionMagicWand)->UseManualTime()->Unit(benchmark::kMillisecond);
