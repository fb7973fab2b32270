#pragma once
// What the band worker hands the paint-row composition: the band's fixed
// values and the row being walked. Private to the renderer's sources.
#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"
#include "paint/blend/LayerRowKernels.h"
#include "paint/blend/PaintCombiners.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/TransitTile.h"

class CCanvas;
class CLayer;
class CLayerManager;
class CRowClaims;
struct SLayerXFormState;

// The rows a band's walk takes: one range, or claims of a job until every
// row of the pass is claimed; last is then the pass's last row.
struct SBandRowSource {
  CRowClaims* claims = nullptr;
  int job = 0;
  int first = 0;
  int last = -1;
  bool given = false;
  // The next range first..last, inclusive; false when there is none.
  bool Next(int* rangeFirst, int* rangeLast);
};

namespace render_band {

// a stepped toward b by k/256, rounded; k is 0..256.
inline int64_t Step(int64_t a, int64_t b, int64_t k) {
  return a > b ? a - (((a - b) * k + 127) >> 8) : a + (((b - a) * k + 127) >> 8);
}

// An 8-bit amount as a weight 0..256.
inline uint32_t AmountWeight(uint32_t m) { return (m * 0x810101u) >> 23; }

// Bits 16-23 and 0-7 of p each moved toward q by w/256, rounded down.
inline uint32_t MixAttributes(uint32_t p, uint32_t q, int w) {
  const auto mix = [w](int a, int b) { return (a + (((b - a) * w) >> 8)) & 0xFF; };
  return static_cast<uint32_t>(mix((p >> 16) & 0xFF, (q >> 16) & 0xFF) << 16) |
         static_cast<uint32_t>(mix(p & 0xFF, q & 0xFF));
}

// Walks one row of a map tile by tile, fetching each tile once; without a
// map there are no cells.
class CRowCells {
 public:
  CRowCells(CPaintCellMap* map, int y) : m_map(map), m_y(y) {}
  // A row of cells already laid out by column, from column 0.
  explicit CRowCells(const CPaintCell* row) : m_map(nullptr), m_y(0), m_row(row) {}
  const CPaintCell* At(int x) {
    if (m_row) return m_row + x;
    const int tileColumn = x >> CPaintCellMap::kTileShift;
    if (tileColumn != m_tileColumn) Fetch(x, tileColumn);
    return m_cells ? m_cells + (x & (CPaintCellMap::kTileSize - 1)) : nullptr;
  }

 private:
  void Fetch(int x, int tileColumn) {
    m_tileColumn = tileColumn;
    m_cells = nullptr;
    if (!m_map) return;
    const tCRect bounds = m_map->GetBounds();
    if (m_y < bounds.top || m_y >= bounds.bottom || x < 0 || x >= bounds.right) return;
    CPaintCellMap::CPaintCellTile* tile = m_map->GetTile(m_map->GetTileIndex(x, m_y), 1);
    if (const CPaintCell* cells = tile ? tile->GetCells() : nullptr)
      m_cells = cells + (m_y & (CPaintCellMap::kTileSize - 1)) * CPaintCellMap::kTileSize;
  }
  CPaintCellMap* m_map;
  int m_y;
  const CPaintCell* m_row = nullptr;
  int m_tileColumn = -1;
  const CPaintCell* m_cells = nullptr;
};

// The same for the transit values of a map.
class CRowTransit {
 public:
  CRowTransit(CPaintCellMap& map, int y) : m_map(map), m_y(y) {}
  uint16_t At(int x) {
    const int tileColumn = x >> CPaintCellMap::kTileShift;
    if (tileColumn != m_tileColumn) Fetch(x, tileColumn);
    return m_values ? m_values[x & (CPaintCellMap::kTileSize - 1)] : 0;
  }
  // Whether the tile of column x holds transit values at all.
  bool HasValuesAt(int x) {
    const int tileColumn = x >> CPaintCellMap::kTileShift;
    if (tileColumn != m_tileColumn) Fetch(x, tileColumn);
    return m_values != nullptr;
  }

 private:
  void Fetch(int x, int tileColumn) {
    m_tileColumn = tileColumn;
    m_values = nullptr;
    const tCRect bounds = m_map.GetBounds();
    if (m_y < bounds.top || m_y >= bounds.bottom || x < 0 || x >= bounds.right) return;
    CTransitTile* tile = m_map.GetTransitTile(m_map.GetTileIndex(x, m_y), 1);
    uint8_t* pixels = nullptr;
    if (!tile || tile->LockPixels(&pixels) != 0 || !pixels) return;
    m_values = reinterpret_cast<const uint16_t*>(pixels + (m_y & (CPaintCellMap::kTileSize - 1)) *
                                                              tile->GetPitchBytes());
  }
  CPaintCellMap& m_map;
  int m_y;
  int m_tileColumn = -1;
  const uint16_t* m_values = nullptr;
};

// The values of one band that every layer's row composition reads.
struct SBandValues {
  int firstRow = 0;
  int lastRow = -1;
  int xs = 0;
  int xe = -1;
  int xMax = -1;
  int canvasHeight = 0;
  bool lighting = false;
  bool singleLayer = false;
  bool paper = false;
  int topLayer = -1;
  uint32_t paperOpacity = 0;  // 0..255
  PixelARGB paperPixel = 0;
  uint32_t paperAttribute = 0;
  // Null when the spare layer's map is not of the canvas size.
  CPaintCellMap* spareMap = nullptr;
  int currentLayer = -1;
  PixelARGB paintColour = 0;
  uint32_t metalTarget = 0;
  uint32_t glossTarget = 150;
  // The instructions the row steps run on; the reference gives every
  // pixel by the per-pixel forms.
  ELayerRowKernels rowKernels = ELayerRowKernels::kReference;
};

// The row being walked.
struct SBandRow {
  int y = 0;
  int x0 = 0;
  int x1 = -1;
  PixelARGB* target = nullptr;  // may be missing
  uint32_t* attributes = nullptr;
  int32_t* nextHeight = nullptr;  // composed ahead for row y + 1
  bool composedAhead = false;
  // Row y + 1's attributes, composed ahead with its heights over the same
  // columns; missing when each row's colour pass composes its own.
  uint32_t* nextAttributes = nullptr;
  // Whether this row's attributes were composed ahead, so that its colour
  // pass leaves them.
  bool attributesComposed = false;
  const uint16_t* mask = nullptr;      // row y, or missing
  const uint16_t* maskNext = nullptr;  // row y + 1, or missing
};

// Rows top..bottom (exclusive) of the rectangle of glowImageA made opaque
// black: 0, or 5 when the image cannot be locked.
int ClearGlowRows(CCanvas* canvas, const tCRect& clear, int top, int bottom);

// A layer's paint height (depth times alpha) combined into the height
// below by its depth mode (0 the larger, 1 stepped by the weight 0..255, 2
// the sum), in 64 bits and held within 32 so that deep paint over many
// layers never wraps round to a hollow.
int32_t CombineHeight(int mode, int32_t acc, int64_t value, uint32_t weight);

// The selection's weight of a 16-bit mask value: its two bytes combined
// like two coverages.
uint32_t MaskAmount(uint32_t maskValue);

// Whether a stroke's tint is laid into the map's cells where it has
// transit values.
bool TintsRows(const CPaintCellMap& map);

// The weight 0..256 with which a transit value tints the cell under the
// map's tint settings.
uint32_t TintWeight(const CPaintCellMap& map, uint32_t transit);

// The cells of a layer under the live transform where the canvas shows
// them, rows y and y + 1 by column; a row that is not needed is null.
struct SMovedCells {
  const CPaintCell* row = nullptr;
  const CPaintCell* next = nullptr;
};

// The paint layer's two passes for one row: its heights into the row
// ahead and its colours and attributes into the target row; from the
// moved cells when the layer is under the live transform.
void ComposePaintLayerRow(const SBandValues& band, const SBandRow& row, CLayer& layer,
                          int layerIndex, float groupFactor, const SPaintCombiners& blend,
                          uint32_t seedBase, const SMovedCells* moved = nullptr);

// Columns lo..hi of canvas row y of the layer, sampled through the live
// transform as the flat preview samples its colours, into out[lo..hi].
// The image is the one the canvas composes into.
void ResampleLiveCells(const SLayerXFormState& state, CLayerManager& layers, CLayer& layer,
                       int imageWidth, int imageHeight, int y, int lo, int hi, CPaintCell* out);

}  // namespace render_band
