// A paint layer as colour, height, shine and reflect images.

#include "paint/layers/LayerChannelImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "paint/blend/ArgbOver.h"
#include "paint/blend/PaintLerp.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerManager.h"

namespace {

// The paper grain tiled across the layer in 16.16 steps of grain pixels,
// sampled bilinearly with 8-bit fractions.
class CGrainTiling {
 public:
  // Turns the scale into a step through the grain. The two formulas meet at scale 0.5, where zoom
  // is 1 and a cell advances one grain pixel (65536). Scale 0 gives zoom 0.5 and a step of 131072;
  // scale 1 gives zoom 4 and 16384, a quarter pixel. The lower limit of 1 keeps the step from
  // rounding to 0 at a huge zoom.
  CGrainTiling(CImage8* grain, float scale) : m_nav(grain) {
    m_width = m_nav.IsValid() ? m_nav.GetWidth() : 0;
    m_height = m_nav.IsValid() ? m_nav.GetHeight() : 0;
    const float s = scale * scale;
    const float zoom = s < 0.25f ? 2.0f * s + 0.5f : 1.0f + 3.0f * (s - 0.25f) / 0.75f;
    m_step = std::max<int64_t>(1, std::lround(65536.0f / zoom));
  }

  bool HasPixels() const { return m_width > 0 && m_height > 0; }
  // Wraps the row into the grain's height: at a step of 65536 over 128 grain rows, row 300 starts
  // at grain row 44. Without pixels the modulo would divide by zero.
  void StartRow(int y) {
    if (!HasPixels()) return;
    m_gy = (int64_t{y} * m_step) % (int64_t{m_height} << 16);
    m_gx = 0;
  }
  // The sample under the next cell of the row.
  uint32_t Next() {
    // Needs HasPixels and a StartRow before it. Each call moves on by one cell, so a row must call
    // it once per cell, painted or not, to keep the grain in place.
    const int x0 = static_cast<int>(m_gx >> 16);
    const int y0 = static_cast<int>(m_gy >> 16);
    // The last column blends into column 0, and the last row into row 0, so the tiles join without
    // a seam.
    const int x1 = x0 + 1 == m_width ? 0 : x0 + 1;
    const int y1 = y0 + 1 == m_height ? 0 : y0 + 1;
    const uint32_t fx = static_cast<uint32_t>((m_gx & 0xFFFF) >> 8);
    const uint32_t fy = static_cast<uint32_t>((m_gy & 0xFFFF) >> 8);
    const uint8_t* row0 = m_nav.GetRow(y0);
    const uint8_t* row1 = m_nav.GetRow(y1);
    const uint32_t top = Lerp8(row0[x0], row0[x1], fx);
    const uint32_t bottom = Lerp8(row1[x0], row1[x1], fx);
    m_gx = (m_gx + m_step) % (int64_t{m_width} << 16);
    return Lerp8(top, bottom, fy);
  }

 private:
  CImNav8 m_nav;
  int m_width = 0;
  int m_height = 0;
  int64_t m_step = 65536;
  int64_t m_gx = 0;
  int64_t m_gy = 0;
};

// 255 when the image has no pixels to look at.
int SmallestPixel(CImage8* grain) {
  const CImNav8 nav(grain);
  int smallest = 255;
  for (int y = 0; nav.IsValid() && y < nav.GetHeight(); ++y)
    for (int x = 0; x < nav.GetWidth(); ++x) smallest = std::min<int>(smallest, nav.GetRow(y)[x]);
  return smallest;
}

// What the passes need of the paper and the grain.
struct SChannelSetUp {
  bool flatten = false;
  // Alpha is 0 unless flattening, so the paper then adds no opacity of its own.
  PixelARGB paper = 0;
  uint32_t paperShine = 0;
  uint32_t paperReflect = 0;
  // Grain depth in 512ths, applied to the grain value less the floor.
  int64_t grainFloor = 0;
  int64_t grainWeight = 0;
};

// A cell's height, 64-bit so that deep paint over a deep grain cannot wrap.
int64_t HeightOf(const CPaintCell* cell, CGrainTiling& grain, const SChannelSetUp& setUp) {
  // Unflattened, alpha thins the depth and the grain is not sampled. Flattened, depth counts in
  // full as depth * 255 and the grain is added in the same unit: a grain value of 255 with floor 0
  // and weight 512 adds 130050, as much as a paint depth of 510. A negative weight makes high
  // grain lower the surface, measured from three times the floor.
  if (!setUp.flatten) return cell ? int64_t{cell->depth} * (cell->colour >> 24) : 0;
  int64_t height = cell ? int64_t{cell->depth} * 255 : 0;
  if (grain.HasPixels()) {
    const int64_t g = grain.Next();
    const int64_t w = setUp.grainWeight;
    const int64_t term = w >= 0 ? (g - setUp.grainFloor) * w : (g - 3 * setUp.grainFloor) * w;
    height += (term * 255) >> 8;
  }
  return height;
}

}  // namespace

// Works in two passes over the cells: the first finds the range of heights, the second writes the
// four images with heights stretched over that range. Both go through HeightOf in the same order,
// so they see the same grain samples and every height of the second pass lies within the range.
int CLayerManager::MakeChannelImages(SChannelImageRequest* request) {
  const int count = layers.GetCount();
  if (!request || !request->images || count == 0) return kResultBadParameter;
  // The index actually used is written back to the request.
  request->layer = layer_kinds::ClampUnsigned(request->layer, count);
  CLayerBase* entry = layers[request->layer];
  auto* layer = dynamic_cast<CLayer*>(entry);
  if (!layer || !entry->HasPaint()) return kResultBadParameter;
  CImageBase** images = request->images;
  for (int k = 0; k < 4; ++k) {
    if (!images[k]) return kResultBadParameter;
    // The images are all sized before any view of their pixels is made below. A failure part way
    // leaves the earlier ones resized.
    if (const int result = images[k]->Resize(layer->GetWidth(), layer->GetHeight())) return result;
  }
  CImNav colourImage(images[0]);
  CImNav8 heightImage(images[1]);
  CImNav8 shineImage(images[2]);
  CImNav8 reflectImage(images[3]);
  if (!colourImage.IsValid() || !heightImage.IsValid() || !shineImage.IsValid() ||
      !reflectImage.IsValid())
    return kResultOutOfMemory;

  SChannelSetUp setUp;
  setUp.flatten = request->flatten != 0;
  const uint32_t flatten = setUp.flatten ? 255u : 0u;
  setUp.paper = (paperColour & 0x00FFFFFFu) | (setUp.flatten ? paperColour & 0xFF000000u : 0u);
  // The factor is 255 or 0, so unflattened paper has neither shine nor reflection; flattened, a
  // shine of 0.5 gives 128.
  setUp.paperShine = static_cast<uint32_t>(std::lround(shine * flatten));
  setUp.paperReflect = static_cast<uint32_t>(std::lround(reflect * flatten));
  CImage8* own = layer->GetGrainImage();
  // Only a layer's own grain is lifted by its lowest value.
  setUp.grainFloor = own ? SmallestPixel(own) : 0;
  setUp.grainWeight = std::lround(layer->GetGrainDepth() * 512.0f);
  CGrainTiling grain(own ? own : grainImage, layer->GetGrainScale());

  CPaintCellNav cells(layer->GetPaintCellMap());
  const int width = cells.GetWidth();
  const int rows = cells.GetHeight();
  int64_t largest = std::numeric_limits<int64_t>::min();
  int64_t smallest = std::numeric_limits<int64_t>::max();
  for (int y = 0; y < rows; ++y) {
    cells.Seek(0, y, 0);
    grain.StartRow(y);
    for (int x = 0; x < width; ++x) {
      // Cells without paint count too. Unflattened they have height 0, so one such cell keeps the
      // smallest height at 0 or below.
      const int64_t h = HeightOf(cells.NextCell(0), grain, setUp);
      largest = std::max(largest, h);
      smallest = std::min(smallest, h);
    }
  }
  for (int y = 0; y < rows; ++y) {
    cells.Seek(0, y, 0);
    grain.StartRow(y);
    PixelARGB* colours = colourImage.GetRow(y);
    uint8_t* heights = heightImage.GetRow(y);
    uint8_t* shines = shineImage.GetRow(y);
    uint8_t* reflects = reflectImage.GetRow(y);
    for (int x = 0; x < width; ++x) {
      const CPaintCell* cell = cells.NextCell(0);
      const int64_t h = HeightOf(cell, grain, setUp);
      colours[x] = cell ? ArgbOver(setUp.paper, cell->colour) : setUp.paper;
      // Unflattened, a cell without paint gets only the transparent paper colour; the other three
      // images are not written there.
      if (!cell && !setUp.flatten) continue;
      // A layer of one single height becomes 0, which also avoids dividing by zero. With a range
      // of 0 to 1020, a height of 510 gives 127.
      heights[x] = largest == smallest
                       ? 0
                       : static_cast<uint8_t>(std::clamp<int64_t>(
                             (h - smallest) * 255 / (largest - smallest), 0, 255));
      if (!cell) {
        shines[x] = static_cast<uint8_t>(std::min(setUp.paperShine, 255u));
        reflects[x] = static_cast<uint8_t>(std::min(setUp.paperReflect, 255u));
      } else if (setUp.flatten) {
        // The cell's alpha sets how far shine and reflection move from the paper's values to the
        // paint's.
        const uint32_t f = WidenAmount(cell->colour >> 24);
        shines[x] = static_cast<uint8_t>(std::min(Lerp8(setUp.paperShine, cell->GetShine(), f), 255u));
        reflects[x] = static_cast<uint8_t>(std::min(Lerp8(setUp.paperReflect, cell->metallic, f), 255u));
      } else {
        // Without paper to blend with, the paint's values are stored as they are, whatever its
        // alpha.
        shines[x] = static_cast<uint8_t>(cell->GetShine());
        reflects[x] = cell->metallic;
      }
    }
  }
  cells.ReleaseTiles();
  return kResultSuccess;
}
