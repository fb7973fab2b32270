// Rendering a text layer's laid-out lines into its paint cells, wherever
// the text box stands and however it is turned.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RotatedBounds.h"
#include "paint/cells/PaintCell.h"
#include "paint/cells/PaintCellTile.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

namespace {

constexpr int kTileShift = CPaintCellMap::kTileShift;
constexpr int kTileMask = CPaintCellMap::kTileSize - 1;

// One line's pictures, locked for the walk.
struct SLineRows {
  int top = 0;
  int height = 0;
  int width = 0;
  std::unique_ptr<CImNav> colour;
  std::unique_ptr<CImNav> attributes;
};

// The cell between four samples of a line's pictures, fx and fy the
// weights toward the right and the bottom. The pictures carry no depth and
// no wet flag, so of the cells' bilinear step only colour, shine and
// metallic remain; text of one style has four equal attributes, which the
// step leaves as they are.
CPaintCell TextCell(const PixelARGB (&colours)[4], const PixelARGB (&attributes)[4], int fx,
                    int fy) {
  CPaintCell cell{};
  cell.colour = BilinearPixel(colours[0], colours[1], colours[2], colours[3], fx, fy);
  cell.depth = 0;
  uint32_t shine = (attributes[0] & 0xFE00u) >> 8;
  uint32_t metal = attributes[0] & 0xFFu;
  if (attributes[1] != attributes[0] || attributes[2] != attributes[0] ||
      attributes[3] != attributes[0]) {
    const auto shineOf = [&](int i) { return (attributes[i] & 0xFE00u) >> 8; };
    const auto metalOf = [&](int i) { return attributes[i] & 0xFFu; };
    const uint32_t ufx = static_cast<uint32_t>(fx);
    const uint32_t ufy = static_cast<uint32_t>(fy);
    shine = BilinearByWeights(shineOf(0), shineOf(1), shineOf(2), shineOf(3), ufx, ufy);
    metal = BilinearByWeights(metalOf(0), metalOf(1), metalOf(2), metalOf(3), ufx, ufy);
  }
  cell.wetShine = static_cast<uint8_t>(shine & 0xFEu);
  cell.metallic = static_cast<uint8_t>(metal);
  return cell;
}

bool Differs(const CPaintCell& old, const CPaintCell& cell) {
  if ((old.colour >> 24) != (cell.colour >> 24)) return true;
  if ((cell.colour >> 24) != 0 && old.colour != cell.colour) return true;
  return old.GetSecondWord() != cell.GetSecondWord();
}

// The line holding row y, moved from the hint; -1 when no line holds it.
inline int LineOf(const std::vector<SLineRows>& lines, int y, int& hint) {
  const int count = static_cast<int>(lines.size());
  hint = std::clamp(hint, 0, count - 1);
  while (hint > 0 && y < lines[static_cast<size_t>(hint)].top) --hint;
  while (hint < count - 1 && y >= lines[static_cast<size_t>(hint)].top +
                                       lines[static_cast<size_t>(hint)].height)
    ++hint;
  const SLineRows& line = lines[static_cast<size_t>(hint)];
  return y >= line.top && y < line.top + line.height ? hint : -1;
}

// One row of a line's pictures, or none (width 0) where no line is.
struct SRowSource {
  const PixelARGB* colour = nullptr;
  const PixelARGB* attributes = nullptr;
  int width = 0;
  // The pixels at column x; clear outside the row.
  PixelARGB ColourAt(int x) const { return x >= 0 && x < width ? colour[x] : 0; }
  PixelARGB AttributesAt(int x) const { return x >= 0 && x < width ? attributes[x] : 0; }
};

inline SRowSource RowSource(const std::vector<SLineRows>& lines, int y, int& hint) {
  const int line = LineOf(lines, y, hint);
  if (line < 0) return {};
  const SLineRows& rows = lines[static_cast<size_t>(line)];
  return {rows.colour->GetRow(y - rows.top), rows.attributes->GetRow(y - rows.top), rows.width};
}

// The tile under the walk, fetched as the walk enters it.
class CTileCursor {
 public:
  explicit CTileCursor(CPaintCellMap& map) : m_map(map) {}
  CPaintCell* Find(int x, int y, bool create) {
    // Most cells lie in the tile of the cell before them.
    if (y != m_y || (x >> kTileShift) != m_column || (!m_cells && create)) {
      m_y = y;
      m_column = x >> kTileShift;
      CPaintCellMap::CPaintCellTile* tile = m_map.GetTile(m_map.GetTileIndex(x, y), create ? 0 : 1);
      m_cells = tile ? tile->GetCells() : nullptr;
      if (m_cells) m_cells += (y & kTileMask) << kTileShift;
    }
    return m_cells ? m_cells + (x & kTileMask) : nullptr;
  }

 private:
  CPaintCellMap& m_map;
  int m_y = INT32_MIN;
  int m_column = INT32_MIN;
  CPaintCell* m_cells = nullptr;  // the row y of the tile
};

// A run of cells [first, end) of a row.
struct SSpan {
  int first = 0;
  int end = 0;
};

SSpan Intersect(SSpan a, SSpan b) {
  return {std::max(a.first, b.first), std::max(std::max(a.first, b.first), std::min(a.end, b.end))};
}

// The cells i of 0..count whose position start + i * step may lie in
// [low, high), with a cell to spare at both ends.
SSpan SpanWhere(int64_t start, int64_t step, int64_t low, int64_t high, int count) {
  if (step == 0) return start >= low && start < high ? SSpan{0, count} : SSpan{};
  double from = static_cast<double>(low - start) / static_cast<double>(step);
  double to = static_cast<double>(high - start) / static_cast<double>(step);
  if (from > to) std::swap(from, to);
  const double first = std::clamp(std::floor(from) - 1.0, 0.0, static_cast<double>(count));
  const double end = std::clamp(std::ceil(to) + 2.0, 0.0, static_cast<double>(count));
  return {static_cast<int>(first), std::max(static_cast<int>(first), static_cast<int>(end))};
}

// The canvas that shows this layer; null when the layer is not in its
// stack (a layer being read, or one of the clipboard's).
CLayerCanvas* ShowingCanvas(const CLayerBase* layer, int* index) {
  CLayerCanvas* canvas = TextLayerCanvas();
  CLayerManager* manager = canvas ? canvas->GetLayerManager() : nullptr;
  *index = manager ? manager->IndexOfLayer(layer) : -1;
  return *index >= 0 ? canvas : nullptr;
}

}  // namespace

tCPointF CTextLayer::Centre(bool canvasFallback) const {
  tCPoint size = GetSize();
  if (canvasFallback && size.x == 0 && size.y == 0)
    if (CLayerCanvas* canvas = TextLayerCanvas()) size = {canvas->GetWidth(), canvas->GetHeight()};
  return {static_cast<float>(size.x) / 2.0f, static_cast<float>(size.y) / 2.0f};
}

tCRectF CTextLayer::MapBoxRectToCanvas(const tCRectF& rect) const {
  const float theta = m_widget.rotation * kTurnToRadians;
  const tCPointF box(static_cast<float>(m_widget.GetWidth() / 2),
                     static_cast<float>(m_widget.GetHeight() / 2));
  const tCRectF turned = RotatedRectBounds(rect, -theta, box);
  const tCPointF shift = Centre(true) - box + m_widget.placement;
  return {turned.left + shift.x, turned.top + shift.y, turned.right + shift.x,
          turned.bottom + shift.y};
}

tCRectF CTextLayer::GetCanvasBounds() const {
  return MapBoxRectToCanvas({0.0f, 0.0f, static_cast<float>(m_widget.GetWidth()),
                             static_cast<float>(m_widget.GetHeight())});
}

void CTextLayer::RedrawCanvasRect(const tCRect& rect, int present) const {
  CLayerCanvas* canvas = TextLayerCanvas();
  if (!canvas || !canvas->GetWidget()) return;
  const tCRect grown(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
  canvas->RedrawRect(grown.Scaled(canvas->GetZoom()), present);
}

int CTextLayer::RenderIntoPaint(tCRect rect, int redraw, int notify) {
  // The cells are the layer's whatever shows them: a layer read from a
  // file before any canvas shows it still gets its paint.
  int index = -1;
  CLayerCanvas* canvas = ShowingCanvas(this, &index);
  if (canvas) canvas->ResetDirtySpans();
  CPaintCellMap* map = GetPaintCellMap();
  const tCPoint size = GetSize();
  rect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, size.x),
          std::min(rect.bottom, size.y)};
  if (!map || rect.right <= rect.left || rect.bottom <= rect.top) {
    if (notify && canvas) canvas->RedrawRect({}, 1);
    return kResultSuccess;
  }

  const int lineCount = m_widget.GetLineCount();
  const bool textPath = lineCount > 0 && m_widget.GetWidth() > 0 && m_widget.GetHeight() > 0;
  CTileCursor tiles(*map);
  tCRect changed{0x1FFFFFFF, 0x1FFFFFFF, static_cast<int>(0xE0000001), static_cast<int>(0xE0000001)};
  if (textPath) {
    std::vector<SLineRows> lines;
    try {
      lines.resize(static_cast<size_t>(lineCount));
    } catch (const std::bad_alloc&) {
      return kResultOutOfMemory;
    }
    for (int i = 0; i < lineCount; ++i) {
      const RichTextLine* line = m_widget.GetLine(i);
      if (!line || !line->image || !line->secondImage || !line->image->HasPixels() ||
          !line->secondImage->HasPixels())
        return kResultOutOfMemory;
      SLineRows& rows = lines[static_cast<size_t>(i)];
      rows.top = line->top;
      rows.height = line->height;
      rows.colour.reset(new (std::nothrow) CImNav(line->image.get()));
      rows.attributes.reset(new (std::nothrow) CImNav(line->secondImage.get()));
      if (!rows.colour || !rows.attributes || !rows.colour->IsValid() ||
          !rows.attributes->IsValid())
        return kResultOutOfMemory;
      rows.width = std::min(rows.colour->GetWidth(), rows.attributes->GetWidth());
      rows.height =
          std::min({rows.height, rows.colour->GetHeight(), rows.attributes->GetHeight()});
    }

    // Box positions beyond these hold no line.
    int64_t widest = 0;
    for (const SLineRows& rows : lines) widest = std::max<int64_t>(widest, rows.width);
    const int64_t rowsEnd = lines.back().top + lines.back().height;

    // Box rows -1 .. rowsEnd, each the line row that holds it: a turned
    // walk moves between rows every cell or two.
    std::vector<SRowSource> boxRows;
    try {
      boxRows.resize(static_cast<size_t>(std::max<int64_t>(rowsEnd + 2, 2)));
    } catch (const std::bad_alloc&) {
      return kResultOutOfMemory;
    }
    for (int y = -1, hint = 0; y <= rowsEnd; ++y)
      boxRows[static_cast<size_t>(y + 1)] = RowSource(lines, y, hint);

    // Layer cells to box positions in 16.16, in 64 bits: a box placed far
    // away must not wrap into the text.
    const STextBoxStep step = TextBoxStep(m_widget.rotation, 1.0f);
    const tCPointF box(static_cast<float>(m_widget.GetWidth()) / 2.0f,
                       static_cast<float>(m_widget.GetHeight()) / 2.0f);
    // From the layer's first cell in whole steps: a cell samples the same
    // box position whatever rectangle is rendered, so the same text gives
    // the same bytes.
    const tCPointF d = Centre(false) + m_widget.placement;
    const int64_t x0 = std::llround((box.x - (step.c * d.x - step.s * d.y)) * 65536.0) +
                       rect.left * step.sc + rect.top * step.sn;
    const int64_t y0 = std::llround((box.y - (step.s * d.x + step.c * d.y)) * 65536.0) +
                       rect.left * step.ss + rect.top * step.sc;
    const CPaintCell zero{};
    for (int j = 0; j < rect.bottom - rect.top; ++j) {
      const int64_t rowX = x0 + j * step.sn;
      const int64_t rowY = y0 + j * step.sc;
      int rowMin = 0x1FFFFFFF;
      int rowMax = static_cast<int>(0xE0000001);
      const int cy = rect.top + j;
      const int count = rect.right - rect.left;
      // The cells of the row whose box position may hold a line; the
      // others only clear what paint they had.
      const SSpan span = Intersect(SpanWhere(rowX, step.sc, -65536, widest * 65536, count),
                                   SpanWhere(rowY, step.ss, -65536, rowsEnd * 65536, count));
      const int spanFirst = std::clamp(span.first, 0, count);
      const int spanEnd = std::clamp(span.end, spanFirst, count);
      // Outside the span a tile's row at a time: most of a large layer has
      // no tiles there, and those rows are passed over whole.
      const auto clearOutside = [&](int from, int to) {
        for (int i = from; i < to;) {
          const int cx = rect.left + i;
          const int tileEnd = std::min(to, (((cx >> kTileShift) + 1) << kTileShift) - rect.left);
          if (CPaintCell* cells = tiles.Find(cx, cy, false)) {
            for (int k = 0; k < tileEnd - i; ++k) {
              if (cells[k].IsEmpty()) continue;
              cells[k] = zero;
              rowMin = std::min(rowMin, cx + k);
              rowMax = std::max(rowMax, cx + k);
            }
          }
          i = tileEnd;
        }
      };
      clearOutside(0, spanFirst);
      clearOutside(spanEnd, count);
      for (int i = spanFirst; i < spanEnd; ++i) {
        const int64_t bx = rowX + i * step.sc;
        const int64_t by = rowY + i * step.ss;
        const int64_t x64 = bx >> 16;
        const int64_t y64 = by >> 16;
        CPaintCell cell = zero;
        bool inside = false;
        if (x64 >= -1 && x64 < widest && y64 >= -1 && y64 < rowsEnd) {
          const int x = static_cast<int>(x64);
          const int y = static_cast<int>(y64);
          const SRowSource& top = boxRows[static_cast<size_t>(y + 1)];
          const SRowSource& bottom = boxRows[static_cast<size_t>(y + 2)];
          if ((top.colour || bottom.colour) && x < std::max(top.width, bottom.width)) {
            inside = true;
            // The four corners' colours; where none has alpha (most of a
            // text box) the cell is empty, as the renderer lays the custom
            // bytes only under glyph coverage.
            const PixelARGB colours[4] = {top.ColourAt(x), top.ColourAt(x + 1),
                                          bottom.ColourAt(x), bottom.ColourAt(x + 1)};
            if (((colours[0] | colours[1] | colours[2] | colours[3]) >> 24) != 0) {
              const PixelARGB attributes[4] = {top.AttributesAt(x), top.AttributesAt(x + 1),
                                               bottom.AttributesAt(x), bottom.AttributesAt(x + 1)};
              cell = TextCell(colours, attributes, static_cast<int>((bx & 0xFFFF) >> 8),
                              static_cast<int>((by & 0xFFFF) >> 8));
            }
            // Empty is all zero, so that the same text gives the same
            // bytes whichever tiles existed before.
            if (cell.IsEmpty()) cell = zero;
          }
        }
        const int cx = rect.left + i;
        CPaintCell* target = tiles.Find(cx, cy, false);
        bool change = false;
        if (target) {
          change = inside ? Differs(*target, cell) : !target->IsEmpty();
          *target = cell;
        } else if (!cell.IsEmpty()) {
          change = true;
          if (CPaintCell* made = tiles.Find(cx, cy, true)) *made = cell;
        }
        if (change) {
          rowMin = std::min(rowMin, cx);
          rowMax = std::max(rowMax, cx);
        }
      }
      if (rowMax >= rowMin) {
        if (canvas) canvas->MarkDirtyRect(rowMin, cy, rowMax + 1, cy + 1);
        changed = {std::min(changed.left, rowMin), std::min(changed.top, cy),
                   std::max(changed.right, rowMax), std::max(changed.bottom, cy)};
      }
    }
    rect = {changed.left, changed.top, changed.right + 1, changed.bottom + 1};
  } else {
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        if (CPaintCell* target = tiles.Find(x, y, false)) *target = CPaintCell{};
    if (canvas) canvas->MarkDirtyRect(rect.left, rect.top, rect.right, rect.bottom);
  }

  const bool anyChange = rect.right > rect.left && rect.bottom > rect.top;
  if (redraw && anyChange) {
    if (canvas)
      if (const int result = canvas->RenderDirtyAndRedraw(rect)) return result;
    AddDirtyRect(rect);
  }
  if (notify && canvas) SendToBackbone(kMessageThumbnail, this, index);
  return kResultSuccess;
}

int CTextLayer::Reflow(tCPoint oldSize, const tCRectF& oldBounds, int notify) {
  const float dx = static_cast<float>(m_widget.GetWidth() - oldSize.x);
  const float dy = static_cast<float>(m_widget.GetHeight() - oldSize.y);
  int alignment = 0;
  m_widget.GetAlignmentAll(alignment);
  float moveX = dx;
  if (alignment == 0 || alignment == 3) moveX = 0.5f * dx;
  if (alignment == 1) moveX = 0.0f;
  if (alignment == 2 || alignment == 4) moveX = -0.5f * dx;
  const float baseline = m_widget.GetFirstBaseline();
  float moveY = 0.5f * dy;
  if (m_firstBaselineOffset != 0.0f) moveY = m_firstBaselineOffset - baseline + 0.5f * dy;
  m_firstBaselineOffset = baseline;
  const tCPointF move = RotateBy({moveX, moveY}, -m_widget.rotation * kTurnToRadians);
  const tCPointF placement = m_widget.placement + move;
  if (std::isfinite(placement.x) && std::isfinite(placement.y)) m_widget.placement = placement;

  tCRectF bounds = InflatedRect(GetCanvasBounds(), 1.0f);
  tCRect area = RoundedRect(UnionRect(bounds, oldBounds));
  if (m_clearOldPaint) {
    const tCRect tiles = TileRegionBounds(*GetPaintCellMap());
    if (tiles.right > tiles.left) {
      area = area.Union(tiles);
      bounds = UnionRect(bounds, {static_cast<float>(tiles.left), static_cast<float>(tiles.top),
                                  static_cast<float>(tiles.right),
                                  static_cast<float>(tiles.bottom)});
    }
    m_clearOldPaint = 0;
  }
  RedrawCanvasRect(RoundedRect(bounds), 0);
  RedrawCanvasRect(RoundedRect(oldBounds), 0);
  return RenderIntoPaint(area, 1, notify);
}

void CTextLayer::StartNewText(tCPointF point) {
  const tCRectF oldBounds = InflatedRect(GetCanvasBounds(), 1.0f);
  tCPointF p = point - Centre(false);
  STextStyle style;
  style.font.face = tCString(kNoStyleFace);
  style.font.firstAttribute = -2;
  style.font.secondAttribute = -1;
  QueryBackbone(kMessageTextStyle, this, reinterpret_cast<intptr_t>(&style));
  const bool unanswered = style.font.firstAttribute == 2 && style.font.secondAttribute == 0 &&
                          style.font.face == tCString(kNoStyleFace);
  if (!unanswered) {
    m_widget.SetAlignment(style.alignment, 0);
    m_widget.SetStyleFlag(1, style.bold, 0);
    m_widget.SetStyleFlag(2, style.italic, 0);
    m_widget.SetStyleFlag(3, style.underline, 0);
    if (style.size > 0.0f) m_widget.SetFontSize(style.size, 0);
    if (!style.font.face.IsEmpty() && style.font.face != tCString(kNoStyleFace))
      m_widget.SetFontFace(style.font, 0);
    m_widget.SetTextColour(style.colour, 0);
    m_widget.SetCustomByte(0, style.paintValue, 0);
    m_widget.SetCustomByte(1, style.paintValue, 0);
  }
  // The first baseline of a line in the style: the clicked point becomes
  // it.
  m_widget.InsertText(u"M", 0);
  m_firstBaselineOffset = std::fabs(m_widget.GetFirstBaseline());
  p.y -= m_firstBaselineOffset;
  m_widget.SelectAll(0);
  m_widget.DeleteSelection(0, 0);
  m_widget.snapshot = m_widget.GetRichText();
  m_widget.placement = p + tCPointF(static_cast<float>(m_widget.GetWidth()) / 2.0f,
                                    static_cast<float>(m_widget.GetHeight()) / 2.0f);
  RedrawCanvasRect(RoundedRect(InflatedRect(GetCanvasBounds(), 1.0f)), 0);
  RedrawCanvasRect(RoundedRect(oldBounds), 1);
}
