// The table's content image: cells laid out into per-column scratch images,
// faded and copied in; scrolling moves its pixels; a paint lays the row
// backgrounds under it.
#include <algorithm>
#include <cstring>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/text/widgets/TableWidget.h"
#include "framework/widgets/PlotPixel.h"

namespace {

uint32_t* PixelRow(uint8_t* pixels, const CImage& image, int y) {
  return reinterpret_cast<uint32_t*>(pixels) + static_cast<size_t>(y) * image.GetPitchElements();
}

uint32_t ScaledAlpha(uint32_t colour, int opacity) {
  return (colour & 0x00FFFFFFu) | ((((colour >> 8) * static_cast<uint32_t>(opacity + 1)) >> 24) << 24);
}

uint32_t OverOpaque(uint32_t background, uint32_t source) {
  const uint32_t a = ((source >> 24) * 4227199u) >> 22;
  uint32_t result = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int b = static_cast<int>(background >> shift & 0xFF);
    const int s = static_cast<int>(source >> shift & 0xFF);
    const int channel = b + (((s - b) * static_cast<int>(a) + 127) >> 8);
    result |= static_cast<uint32_t>(std::clamp(channel, 0, 255)) << shift;
  }
  return result;
}

}  // namespace

int CTableWidget::ColumnCellWidth(int column) const {
  const STableColumn& c = m_columns[column];
  return (m_columns.GetCount() == 1 && c.width == 0) ? GetWidth() : c.width;
}

void CTableWidget::FreeCellImages() {
  for (int i = 0; i < m_textScratch.GetCount(); ++i) delete m_textScratch[i];
  m_textScratch.RemoveAll();
}

int CTableWidget::RebuildCellImages() {
  FreeCellImages();
  for (int c = 0; c < m_columns.GetCount(); ++c) {
    const int width = std::max(ColumnCellWidth(c) - m_cellPadding, 1);
    auto* scratch = new (std::nothrow) CImage(width, m_rowHeight);
    uint8_t* pixels = nullptr;
    if (!scratch || scratch->LockAllPixels(&pixels) || m_textScratch.Add(scratch)) {
      delete scratch;
      return kResultOutOfMemory;
    }
    scratch->UnlockAllPixels();
  }
  return kResultSuccess;
}

int CTableWidget::RedrawAll(int present) {
  if (const int result = DrawCells({0, 0, GetWidth(), GetHeight()})) return result;
  Invalidate(present);
  return kResultSuccess;
}

tCRect CTableWidget::RowBand(int row) const {
  return IntersectRects({0, RowTop(row), GetWidth(), RowTop(row) + m_rowHeight},
                        {0, 0, GetWidth(), GetHeight()});
}

int CTableWidget::RedrawRow(int row, int present) {
  if (!IsRowVisible(row)) {
    if (present) Present();
    return kResultSuccess;
  }
  const tCRect band = RowBand(row);
  if (const int result = DrawCells(band)) return result;
  InvalidateRectInFrame(band, present);
  return kResultSuccess;
}

int CTableWidget::RedrawCell(int row, int column, int present) {
  if (row < m_rows.GetCount() && column < m_columns.GetCount()) {
    const int left = ColumnLeft(column);
    const tCRect cell = IntersectRects(
        {left, RowTop(row), left + GetColumnWidth(column), RowTop(row) + m_rowHeight},
        {0, 0, GetWidth(), GetHeight()});
    if (!RectIsEmptyOrInverted(cell)) {
      if (const int result = DrawCells(cell)) return result;
      InvalidateRectInFrame(cell, 0);
    }
  }
  if (present) Present();
  return kResultSuccess;
}

int CTableWidget::DrawCells(const tCRect& requested) {
  const tCRect rect = IntersectRects(requested, m_content.GetBounds());
  if (RectIsEmptyOrInverted(rect)) return kResultSuccess;
  uint8_t* pixels = nullptr;
  if (m_content.LockAllPixels(&pixels)) return kResultOutOfMemory;
  for (int y = rect.top; y < rect.bottom; ++y)
    std::fill(PixelRow(pixels, m_content, y) + rect.left, PixelRow(pixels, m_content, y) + rect.right, 0u);
  m_content.UnlockAllPixels();
  const int c0 = std::max(ColumnAt(rect.left), 0);
  for (int r = std::max(RowAt(rect.top), 0); r < m_rows.GetCount() && RowTop(r) < rect.bottom; ++r)
    for (int c = c0; c < m_columns.GetCount() && ColumnLeft(c) < rect.right; ++c)
      if (const int result = DrawCell(r, c, &rect)) return result;
  return kResultSuccess;
}

void CTableWidget::ApplyFades(CImage& scratch, const STableColumn& column) const {
  const int fadeIn = column.fadeIn;
  const int fadeOut = column.fadeOut;
  if (fadeIn <= 0 && fadeOut <= 0) return;
  uint8_t* pixels = nullptr;
  if (scratch.LockAllPixels(&pixels)) return;
  const int width = scratch.GetWidth();
  const auto scale = [](uint32_t& pixel, uint32_t factor) {
    pixel = (pixel & 0x00FFFFFFu) | ((((pixel >> 8) * (factor + 1)) >> 24) << 24);
  };
  for (int y = 0; y < scratch.GetHeight(); ++y) {
    uint32_t* row = PixelRow(pixels, scratch, y);
    if (fadeIn > 0)
      for (int j = 0; j < std::min(width, fadeIn); ++j)
        scale(row[j], static_cast<uint32_t>(255 * (j + 1) / fadeIn));
    // A fade out of width 0 does not apply: it would divide by 0.
    if (fadeOut > 0)
      for (int i = fadeOut < width ? width - 1 - fadeOut : 0; i < width; ++i)
        scale(row[i], static_cast<uint32_t>((width - 1 - i) * 255 / fadeOut));
  }
  scratch.UnlockAllPixels();
}

int CTableWidget::DrawCell(int row, int column, const tCRect* clip) {
  const int left = ColumnLeft(column);
  const int top = RowTop(row);
  const tCRect frame{0, 0, GetWidth(), GetHeight()};
  const tCRect cell = IntersectRects({left, top, left + std::max(ColumnCellWidth(column), 1), top + m_rowHeight},
                                     clip ? *clip : frame);
  if (RectIsEmptyOrInverted(cell) || column >= m_textScratch.GetCount()) return kResultSuccess;
  const STableColumn& look = m_columns[column];
  const STableRow* record = m_rows[row];
  CImage& scratch = *m_textScratch[column];
  if (look.kind != 0) {
    scratch.Clear();
  } else {
    CTextRenderer& style = record->selected ? m_selectedTextStyle : m_textStyle;
    style.SetJustification(look.alignment);
    style.SetColour(record->cellColours[column]);
    style.SetOffsetX(look.textOffset[0]);
    style.SetOffsetY(look.textOffset[1]);
    const tChar* text = record->cells[column];
    if (const int result = style.DrawText(tCString(text ? text : u""), &scratch, 0)) return result;
  }
  ApplyFades(scratch, look);
  const int x0 = look.alignment == 0 ? m_cellPadding : look.alignment == 1 ? 0 : m_cellPadding / 2;
  const tCRect destination = IntersectRects(
      IntersectRects({left + x0, top, left + x0 + scratch.GetWidth(), top + m_rowHeight}, cell),
      m_content.GetBounds());
  if (RectIsEmptyOrInverted(destination)) return kResultSuccess;
  uint8_t* to = nullptr;
  uint8_t* from = nullptr;
  if (m_content.LockAllPixels(&to)) return kResultOutOfMemory;
  if (scratch.LockAllPixels(&from)) {
    m_content.UnlockAllPixels();
    return kResultOutOfMemory;
  }
  for (int y = destination.top; y < destination.bottom; ++y)
    std::copy_n(PixelRow(from, scratch, y - top) + (destination.left - left - x0),
                destination.right - destination.left, PixelRow(to, m_content, y) + destination.left);
  scratch.UnlockAllPixels();
  m_content.UnlockAllPixels();
  return kResultSuccess;
}

int CTableWidget::ScrollContent(int top, int height, int delta, int redrawExposed, int present) {
  const int widgetHeight = GetHeight();
  if (delta == 0 || top >= widgetHeight || top + height + delta <= 0) return kResultSuccess;
  const int newTop = std::max(top + delta, 0);
  const int newBottom = std::min(top + height + delta, widgetHeight);
  // The moved rows: those whose source lies in the drawn part too.
  const int moveTop = std::max(newTop, std::max(top, 0) + delta);
  const int moveBottom = std::min(newBottom, std::min(top + height, widgetHeight) + delta);
  uint8_t* pixels = nullptr;
  if (moveBottom - moveTop >= 1 && m_content.GetHeight() >= widgetHeight) {
    if (m_content.LockAllPixels(&pixels)) return kResultOutOfMemory;
    const int width = std::min(GetWidth(), m_content.GetWidth());
    const size_t bytes = static_cast<size_t>(width) * 4;
    // Rows move in the order that reads each one before it is overwritten.
    if (delta < 0)
      for (int y = moveTop; y < moveBottom; ++y)
        std::memmove(PixelRow(pixels, m_content, y), PixelRow(pixels, m_content, y - delta), bytes);
    else
      for (int y = moveBottom - 1; y >= moveTop; --y)
        std::memmove(PixelRow(pixels, m_content, y), PixelRow(pixels, m_content, y - delta), bytes);
    m_content.UnlockAllPixels();
  }
  const tCRect strip = delta < 0 ? tCRect{0, std::max(widgetHeight + delta, 0), GetWidth(), widgetHeight}
                                 : tCRect{0, 0, GetWidth(), std::min(delta, widgetHeight)};
  if (redrawExposed) {
    if (const int result = DrawCells(strip)) return result;
  } else if (!m_content.LockAllPixels(&pixels)) {
    const tCRect clear = IntersectRects(strip, m_content.GetBounds());
    for (int y = clear.top; y < clear.bottom; ++y)
      std::fill(PixelRow(pixels, m_content, y) + clear.left, PixelRow(pixels, m_content, y) + clear.right, 0u);
    m_content.UnlockAllPixels();
  }
  InvalidateRectInFrame({0, std::min(top, newTop), GetWidth(), std::max(top + height, newBottom)}, present);
  return kResultSuccess;
}

int CTableWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0 || !target) return kResultSuccess;
  const bool opaque = IsOpaque() != 0;
  const auto background = [&](uint32_t colour) {
    const uint32_t scaled = ScaledAlpha(colour, opacity);
    return opaque ? (scaled | 0xFF000000u) : scaled;
  };
  const uint32_t odd = background(GetColour());
  const uint32_t even = background(m_evenRowColour);
  const uint32_t selection = background(m_selectionColour);
  const uint32_t grid = ScaledAlpha(m_gridColour, opacity);
  const tCRect area = IntersectRects(IntersectRects(rect, m_content.GetBounds()),
                                     IntersectRects(rect + target->GetOrigin(), target->GetBounds()) -
                                         target->GetOrigin());
  if (RectIsEmptyOrInverted(area)) return kResultSuccess;
  uint8_t* to = nullptr;
  uint8_t* from = nullptr;
  if (target->LockAllPixels(&to)) return kResultOutOfMemory;
  if (m_content.LockAllPixels(&from)) {
    target->UnlockAllPixels();
    return kResultOutOfMemory;
  }
  const tCPoint origin = target->GetOrigin();
  const int rows = m_rows.GetCount();
  for (int y = area.top; y < area.bottom; ++y) {
    const int r = (y + m_scrollY) / m_rowHeight;
    const bool inRows = r >= 0 && r < rows;
    const int toNext = inRows ? RowTop(r + 1) - y : (rect.bottom - rect.top) + 1;
    uint32_t b = inRows && m_rows[r]->selected ? selection : (r % 2 ? odd : even);
    if (m_gridShown && toNext == 1) b = grid;
    uint32_t* out = PixelRow(to, *target, y + origin.y) + origin.x;
    const uint32_t* in = PixelRow(from, m_content, y);
    for (int x = area.left; x < area.right; ++x) {
      const uint32_t s = ScaledAlpha(in[x], opacity);
      if (b >> 24 == 0xFF) {
        out[x] = OverOpaque(b, s);
      } else {
        CurrentPlotPixel(&out[x], b);
        CurrentPlotPixel(&out[x], s);
      }
    }
  }
  m_content.UnlockAllPixels();
  target->UnlockAllPixels();
  return kResultSuccess;
}
