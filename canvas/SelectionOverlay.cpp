/*
 * Paints the selection's feedback into one band of the window image. DrawSelectionOverlay picks
 * between two drawings: with the painted selection tool, DrawPaintedOverlay maps each pixel to its
 * mask cell and tints it by how far the cell lies outside the selection, including a stroke still
 * in progress; otherwise DrawAnts colours the backdrop's outline bits in two greys. Each records
 * in g_selectionOverlayShown which one drew last, and InvalidateSelectionOutline uses that to
 * repaint when the overlay gives way to the ants.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "canvas/Canvas.h"
#include "canvas/SelectionBackdrop.h"
#include "canvas/SelectionOutline.h"
#include "canvas/SelectionViewMapping.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/RectHelpers.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/cells/TransitTile.h"
#include "tools/base/SelectionTool.h"

namespace {

// The coverage of the stroke being drawn, one transit tile at a time.
class CTransitReader {
 public:
  explicit CTransitReader(CPaintCellMap* map) : m_map(map) {}

  int Value(int x, int y) {
    const tCRect bounds = m_map->GetBounds();
    if (x < bounds.left || y < bounds.top || x >= bounds.right || y >= bounds.bottom) return 0;
    const int index = m_map->GetTileIndex(x, y);
    // The tile stays locked between calls, so neighbouring pixels cost one lookup. A tile that is
    // missing or cannot be locked is remembered as well and reads as 0, without a new try for each
    // pixel.
    if (index != m_index) {
      m_index = index;
      m_tile.reset();
      if (CTransitTile* tile = m_map->GetTransitTile(index, 1)) {
        m_tile = std::make_unique<CImNav16>(tile);
        if (!m_tile->IsValid()) m_tile.reset();
      }
    }
    constexpr int kMask = CPaintCellMap::kTileSize - 1;
    return m_tile ? m_tile->GetRow(y & kMask)[x & kMask] : 0;
  }

 private:
  CPaintCellMap* m_map;
  // No tile yet, so the first lookup inside the bounds loads one.
  int m_index = -1;
  std::unique_ptr<CImNav16> m_tile;
};

// The current layer's map while it holds a stroke not yet committed.
CPaintCellMap* TransitPaint(CCanvas* canvas) {
  CLayerBase* current = canvas->GetLayerManager()->GetCurrentLayer();
  auto* layer = current && current->HasPaint() ? dynamic_cast<CLayer*>(current) : nullptr;
  CPaintCellMap* map = layer ? layer->GetPaintCellMap() : nullptr;
  return map && map->IsTransitUsed() ? map : nullptr;
}

uint8_t Toward(int p, int q, int t) {
  // Moves p towards q by t / 256. The two branches keep the shifted value from being negative, so
  // both directions round alike: 100 towards 200 with t 128 gives 150, and so does 200 towards
  // 100.
  return static_cast<uint8_t>(q >= p ? p + (((q - p) * t + 127) >> 8)
                                     : p - (((p - q) * t + 127) >> 8));
}

int DrawPaintedOverlay(CCanvas* canvas, const CSelectionTool& tool, const tCRect& band,
                       CImage* windowImage) {
  CImNav16 mask(canvas->GetSelectionMask());
  // The navigator covers just the band, so threads drawing different bands write different pixels.
  CImNavT<uint32_t> pixels(windowImage, &band);
  if (!mask.IsValid() || !pixels.IsValid()) return kResultOutOfMemory;
  // Opacity as a weight out of 256, so that a shift by 8 can replace a division: 0.5 becomes 128.
  const int o = static_cast<int>(std::lround(g_selectionOverlayOpacity * 256.0f));
  const uint32_t colour = g_selectionOverlayColour;
  CPaintCellMap* transitMap = TransitPaint(canvas);
  std::unique_ptr<CTransitReader> transit;
  int strokeWeight = 0;
  if (transitMap) {
    transit = std::make_unique<CTransitReader>(transitMap);
    strokeWeight = static_cast<int>(std::lround(transitMap->strokeOpacity * 256.0f));
  }
  // The navigator counts from the image's corner; the view from the
  // widget's, which the image's origin places.
  const tCPoint first = pixels.GetRect().TopLeft() - windowImage->GetOrigin();
  const SSelectionViewMapping map = SSelectionViewMapping::ForView(*canvas, first);
  for (int y = 0; y < pixels.GetHeight(); ++y) {
    uint32_t* row = pixels.GetRow(y);
    int64_t u = map.u0 + y * map.uStepY;
    int64_t v = map.v0 + y * map.vStepY;
    for (int x = 0; x < pixels.GetWidth(); ++x, u += map.uStepX, v += map.vStepX) {
      const int64_t cu = u >> 16;
      const int64_t cv = v >> 16;
      // Pixels beside the canvas have no mask cell and keep their colour.
      if (cu < 0 || cv < 0 || cu >= mask.GetWidth() || cv >= mask.GetHeight()) continue;
      const int c = mask.GetRow(static_cast<int>(cv))[cu] >> 8;
      int a;
      if (transit) {
        // Brings the 16-bit coverage down to 0..255 and applies the stroke's opacity at once:
        // 65535 at weight 256 gives 255.
        const int t = (transit->Value(static_cast<int>(cu), static_cast<int>(cv)) * strokeWeight) >> 16;
        // In mode 4 the stroke changes only partly selected cells: c of 0 or 255 stays as it is,
        // while c 128 with t 255 gives 63 + 128 = 191. The tool itself combines the two in the
        // other modes.
        const int combined = tool.GetCombineMode() == 4
                                 ? (255 - c) * t * c / 65025 + c
                                 : tool.CombineCoverage(static_cast<uint16_t>(t),
                                                        static_cast<uint16_t>(c));
        a = (combined * o) >> 8;
      } else {
        a = (c * o) >> 8;
      }
      a = std::clamp(a, 0, 255);
      uint32_t& pixel = row[x];
      // Full cover is written directly because Toward stops just short of it: from 0 to 255 with t
      // 255 it gives 254.
      if (a == 255) {
        pixel = colour;
      } else if (a != 0 && ((pixel ^ colour) & 0xFFFFFFu)) {
        // Turns a into the weight out of 256 that Toward takes: 1 stays 1, 128 becomes 129 and 254
        // becomes 255. The product still fits 32 bits.
        const int t = static_cast<int>((static_cast<uint32_t>(a) * 0x40807Fu) >> 22);
        const uint8_t r = Toward(pixel >> 16 & 0xFF, colour >> 16 & 0xFF, t);
        const uint8_t g = Toward(pixel >> 8 & 0xFF, colour >> 8 & 0xFF, t);
        const uint8_t b = Toward(pixel & 0xFF, colour & 0xFF, t);
        // The pixel keeps its own alpha; only the three colour channels are blended.
        pixel = (pixel & 0xFF000000u) | static_cast<uint32_t>(r) << 16 |
                static_cast<uint32_t>(g) << 8 | b;
      }
    }
  }
  g_selectionOverlayShown = 1;
  return kResultSuccess;
}

uint32_t Grey(int level) {
  const auto l = static_cast<uint32_t>(level);
  return 0xFF000000u | l << 16 | l << 8 | l;
}

int DrawAnts(CSelectionBackdrop* backdrop, const tCRect& band, CImage* windowImage) {
  const uint32_t phase = g_outlineAntsPhase;
  int p = static_cast<int>(phase % 128);
  // Folds the phase into a rise and fall: 63 gives 63, 64 gives 64, 100 gives 28 and 127 gives 1.
  // The dark grey thus moves between 32 and 96 and the light one between 160 and 224, so they
  // never meet.
  if (p > 63) p = 128 - p;
  const uint32_t dark = Grey(p + 32);
  const uint32_t light = Grey(p + 160);
  CImage* bitmap = FittingOutlineBitmap(backdrop);
  if (!bitmap) return kResultSuccess;
  const tCPoint offset = g_selectionOutlineOffset;
  // The outline's rectangle is moved by the drag offset before the cut, since that is where the
  // ants appear.
  const tCRect cut = IntersectRects(band, backdrop->GetSelectionOutlineRectangle() + offset);
  if (RectIsEmptyOrInverted(cut)) return kResultSuccess;
  CImNavT<uint32_t> pixels(windowImage, &cut);
  CImNavT<uint32_t> bits(bitmap);
  if (!pixels.IsValid() || !bits.IsValid()) return kResultOutOfMemory;
  // Back from the image's corner to the widget's, where the bits are.
  const tCRect drawn = pixels.GetRect() - windowImage->GetOrigin();
  const int bitsWide = backdrop->GetWidth();
  const int bitsHigh = backdrop->GetHeight();
  const double k = 1.0 / std::sqrt(5.0);
  // The phase counts 16 ms units, so the pattern moves one pixel to the right every 64 ms.
  const int shift = static_cast<int>(phase / 4);
  for (int Y = drawn.top; Y < drawn.bottom; ++Y) {
    // Takes the drag offset off again to find the bit that belongs to this window pixel.
    const int by = Y - offset.y;
    if (by < 0 || by >= bitsHigh) continue;
    const uint32_t* bitRow = bits.GetRow(by);
    uint32_t* row = pixels.GetRow(Y - drawn.top);
    for (int X = drawn.left; X < drawn.right; ++X) {
      const int bx = X - offset.x;
      if (bx < 0 || bx >= bitsWide || !(bitRow[bx >> 5] >> (bx & 31) & 1u)) continue;
      const double shifted = static_cast<double>(X) - shift;
      // a and b measure the pixel along two perpendicular slanted axes, (2, -1) and (1, 2), with k
      // scaling both to unit length. Because of the slant, horizontal and vertical edges both show
      // alternating dashes.
      const auto a = static_cast<int>(std::lround(2.0 * k * shifted - k * Y));
      const auto b = static_cast<int>(std::lround(2.0 * k * Y + k * shifted));
      // The colour changes every 8 units along a and every 32 along b. With b 5, a 10 is dark and
      // a 3 light; with b 40, a 10 turns light.
      row[X - drawn.left] = (((b >> 2) ^ a) & 8) ? dark : light;
    }
  }
  g_selectionOverlayShown = 0;
  return kResultSuccess;
}

}  // namespace

int DrawSelectionOverlay(CCanvas* canvas, CSelectionBackdrop* backdrop,
                         const CSelectionTool* paintedTool, const tCRect& band,
                         CImage* windowImage) {
  if (!canvas || !backdrop || !windowImage || !OutlineShowable(canvas, backdrop))
    return kResultSuccess;
  // Asked before the suppression flag, which therefore holds back the ants but not the brush's
  // overlay.
  if (paintedTool) return DrawPaintedOverlay(canvas, *paintedTool, band, windowImage);
  if (canvas->GetSelectionOutlineSuppressed()) return kResultSuccess;
  return DrawAnts(backdrop, band, windowImage);
}
