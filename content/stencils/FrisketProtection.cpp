// The stencils' part of the canvas's protection mask, and the paint it
// holds back.
#include <cmath>

#include "canvas/Canvas.h"
#include "content/stencils/FrisketManager.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/cells/ProtectTile.h"

namespace {

// Converts points between canvas and view, builds the stencils' coverage in the selection mask,
// and puts back paint that the coverage holds back. The mask's 16-bit cells are shared: the low
// byte belongs to the stencils and the high byte is left alone. RebuildProtectionMask first has
// ApplyProtection settle pending paint against the old coverage, then clears and redraws the
// affected areas. ApplyProtection compares the current paint layer with a backup, tile by tile,
// and empties the backup afterwards.
constexpr float kTurn = 6.2831855f;

// Rotates by an angle in radians: a quarter turn takes (1, 0) to (0, 1).
tCPointF Turned(tCPointF v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool Protects(const CFrisketWidget* stencil) {
  return stencil->IsVisible() && stencil->ProtectsPaint();
}

bool Overlaps(const tCRect& a, const tCRect& b) {
  return !RectIsEmptyOrInverted(IntersectRects(a, b));
}

}  // namespace

// The view's origin and its integer half size.
tCPointF CTN3FrisketManager::CanvasToViewPoint(tCPointF point) const {
  if (!m_canvas) return point;
  const tCRect& view = m_canvas->GetViewRect();
  const tCPointF origin{static_cast<float>(view.left), static_cast<float>(view.top)};
  // The halves are whole pixels: a view 101 wide gives 50, not 50.5. ViewToCanvasPoint must round
  // the same way or the two would not undo each other.
  const tCPointF half{static_cast<float>(((view.left + view.right) >> 1) - view.left),
                      static_cast<float>(((view.top + view.bottom) >> 1) - view.top)};
  const float z = m_canvas->GetZoom();
  const tCPointF p{point.x * z, point.y * z};
  // Zoom comes first, then the turn about the view's middle, then the origin. With zoom 2, a
  // quarter turn and a 100 by 100 view at (10, 20), the point (50, 25) becomes (100, 50), then
  // (50, 100), then (60, 120).
  return half + Turned(p - half, m_canvas->GetRotation() * kTurn) + origin;
}

tCPointF CTN3FrisketManager::ViewToCanvasPoint(tCPointF point) const {
  if (!m_canvas) return point;
  const tCRect& view = m_canvas->GetViewRect();
  const tCPointF origin{static_cast<float>(view.left), static_cast<float>(view.top)};
  const tCPointF half{static_cast<float>(((view.left + view.right) >> 1) - view.left),
                      static_cast<float>(((view.top + view.bottom) >> 1) - view.top)};
  const float z = m_canvas->GetZoom() > 0.0f ? m_canvas->GetZoom() : 1.0f;
  // Undoes the steps in reverse order, so (60, 120) from that example returns to (100, 50) and,
  // divided by the zoom, to (50, 25).
  const tCPointF p = half + Turned(point - origin - half, -m_canvas->GetRotation() * kTurn);
  return {p.x / z, p.y / z};
}

// Canvas cells land one to one on window pixels: the stencils' drawn
// pictures can be copied instead of rendered. A flipped view mirrors them,
// so it takes the rendered way too.
int CTN3FrisketManager::DirectPath() const {
  // Needs a canvas; RebuildProtectionMask has tested for one before it asks.
  return m_canvas->GetRotation() == 0.0f && m_canvas->GetZoom() == 1.0f &&
         !m_canvas->GetFlipHorizontal() && !m_canvas->GetFlipVertical();
}

int CTN3FrisketManager::RebuildProtectionMask(const tCRect& oldRect, const tCRect& newRect) {
  if (!m_canvas) return 0;
  // Must come before the flag is cleared and the mask rewritten: ApplyProtection depends on both
  // to hold back pending paint under the old coverage.
  ApplyProtection();
  m_canvas->SetStencilMaskActive(0);
  CImage16* mask = m_canvas->GetSelectionMask();
  if (!mask || !mask->HasPixels()) return 0;
  const tCRect bounds{0, 0, mask->GetWidth(), mask->GetHeight()};
  tCRect areas[5] = {newRect};
  // The new area plus the parts of the old one outside it, without overlap. Moving from 0..10 to
  // 5..15 across leaves the strip 0..5 as the second area.
  const int count = 1 + SubtractRect(oldRect, newRect, areas + 1);
  const int direct = DirectPath();
  const tCPoint origin = m_canvas->GetViewRect().TopLeft();
  auto areaOf = [&](const CFrisketWidget* stencil) {
    // On the direct path a window position less the view's corner is already a canvas cell.
    return direct ? stencil->GetFrame() - origin : stencil->GetCanvasBounds();
  };

  for (int i = 0; i < m_stencils.GetCount(); ++i) {
    // The flag describes the whole mask, so all stencils are tested against its full bounds and
    // not just against the changed areas.
    if (Protects(m_stencils[i]) && Overlaps(areaOf(m_stencils[i]), bounds)) {
      m_canvas->SetStencilMaskActive(1);
      break;
    }
  }
  // Changes other than strokes keep the cells they change while stencils
  // protect paint; strokes are held back as they are laid.
  if (CLayerManager* layers = m_canvas->GetLayerManager())
    layers->SetProtectionBackupActive(m_canvas->GetStencilMaskActive());
  for (int a = 0; a < count; ++a) {
    const tCRect area = IntersectRects(areas[a], bounds);
    if (RectIsEmptyOrInverted(area)) continue;
    {
      // This accessor lives only in the inner block, so it is gone before the stencils below write
      // to the same mask.
      CImNav16 nav(mask, &area);
      if (!nav.IsValid()) return 5;
      for (int y = 0; y < nav.GetHeight(); ++y) {
        uint16_t* row = nav.GetRow(y);
        for (int x = 0; x < nav.GetWidth(); ++x) row[x] &= 0xFF00;
      }
    }
    // Clearing also removed the coverage of other stencils in the area, so each protecting stencil
    // is drawn again, not just the changed one.
    for (int i = 0; i < m_stencils.GetCount(); ++i) {
      const CFrisketWidget* stencil = m_stencils[i];
      if (!Protects(stencil)) continue;
      const tCRect part = IntersectRects(areaOf(stencil), area);
      if (RectIsEmptyOrInverted(part)) continue;
      if (!direct) {
        if (const int result = stencil->RenderCoverage(mask, part.left, part.top, part.right,
                                                       part.bottom))
          return result;
        continue;
      }
      CImage* drawn = stencil->GetImage();
      if (!drawn) continue;
      const tCRect& frame = stencil->GetFrame();
      // From canvas cells to window pixels and on to the picture's own pixels: with origin 100 and
      // frame left 120, cell 30 is picture column 10. The clip keeps reads inside the picture.
      const tCRect source = IntersectRects(part + origin - frame.TopLeft(),
                                           {0, 0, drawn->GetWidth(), drawn->GetHeight()});
      if (RectIsEmptyOrInverted(source)) continue;
      // The same shift backwards, taken from the clipped source so that both rectangles have equal
      // size.
      const tCRect target = source + frame.TopLeft() - origin;
      CImNav from(drawn, &source);
      CImNav16 to(mask, &target);
      if (!from.IsValid() || !to.IsValid()) return 5;
      for (int y = 0; y < to.GetHeight(); ++y) {
        const PixelARGB* in = from.GetRow(y);
        uint16_t* out = to.GetRow(y);
        for (int x = 0; x < to.GetWidth(); ++x) {
          const int alpha = static_cast<int>(in[x] >> 24);
          // Where stencils overlap the stronger coverage wins and nothing is added up: 0x1240 with
          // alpha 0x80 becomes 0x1280.
          if (alpha > (out[x] & 0xFF)) out[x] = static_cast<uint16_t>((out[x] & 0xFF00) | alpha);
        }
      }
    }
  }
  return 0;
}

// Has work to do only while a stencil mask or selection mode is active and the current layer is a
// paint layer; otherwise it returns 0 and leaves the backup as it is.
int CTN3FrisketManager::ApplyProtection() {
  if (!m_canvas || (!m_canvas->GetStencilMaskActive() && !m_canvas->GetSelectionMode()))
    return 0;
  CImage16* mask = m_canvas->GetSelectionMask();
  CLayerManager* layers = m_canvas->GetLayerManager();
  CLayerBase* current = layers ? layers->GetCurrentLayer() : nullptr;
  if (!mask || !mask->HasPixels() || !current || current->GetKind() != CLayerBase::kKindPaint)
    return 0;
  CLayer* backup = layers->GetProtectionBackupLayer();
  CPaintCellMap* saved = backup ? backup->GetPaintCellMap() : nullptr;
  CPaintCellMap* cells = static_cast<CLayer*>(current)->GetPaintCellMap();
  if (!saved || !cells) return 0;
  // Tiles are 128 cells wide and numbered row by row. A right bound of 1000 gives 8 per row, so
  // tile 10 lies in column 2, row 1, at (256, 128).
  const int perRow = (cells->GetBounds().right >> 7) + 1;
  const tCRect bounds{0, 0, mask->GetWidth(), mask->GetHeight()};
  tCRect touched{0, 0, 0, 0};
  m_canvas->ResetDirtySpans();
  for (int i = 0; i < saved->GetTileCount(); ++i) {
    CPaintCellMap::CPaintCellTile* before = saved->GetTile(i, 1);
    CPaintCellMap::CPaintCellTile* now = before ? cells->GetTile(i, 1) : nullptr;
    // A tile missing from either the backup or the layer has nothing to compare and is skipped.
    if (!now) continue;
    const int x = (i % perRow) * 128, y = (i / perRow) * 128;
    const tCRect tile = IntersectRects({x, y, x + 128, y + 128}, bounds);
    if (RectIsEmptyOrInverted(tile)) continue;
    CImNav16 nav(mask, &tile);
    if (!nav.IsValid() || nav.GetWidth() == 0) continue;
    ProtectTileByMask(now, before, &nav);
    m_canvas->MarkDirtyRect(tile.left, tile.top, tile.right, tile.bottom);
    // The first tile replaces the empty starting rectangle; later ones widen it to the area
    // redrawn at the end.
    touched = RectIsEmptyOrInverted(touched) ? tile : touched.Union(tile);
  }
  // Emptied once used, so that the next call does not apply the same old cells to newer paint.
  saved->ClearTiles();
  // What was held back shows at once.
  if (!RectIsEmptyOrInverted(touched))
    m_canvas->RenderDirtyAndRedraw({touched.left, touched.top, touched.right - 1, touched.bottom - 1});
  return 0;
}
