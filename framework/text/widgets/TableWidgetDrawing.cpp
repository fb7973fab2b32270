// The table's content image: cells laid out into per-column scratch images,
// faded and copied in; a shadowed text cell's finished part is kept and
// placed again when the cell comes back into view; scrolling moves its
// pixels; a paint lays the row backgrounds under it, and only the ground
// where a line holds no ink.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <utility>

#include "framework/base/Result.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ProcessorFeatures.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"
#include "framework/text/widgets/TableCoveredColumns.h"
#include "framework/text/widgets/TableLineCompose.h"
#include "framework/text/widgets/TableOpaqueAlphaLines.h"
#include "framework/text/widgets/TablePixels.h"
#include "framework/text/widgets/TableShadowRows.h"
#include "framework/text/widgets/TableWidget.h"
#include "framework/widgets/PlotPixel.h"

int CTableWidget::ColumnCellWidth(int column) const {
  const STableColumn& c = m_columns[column];
  return (m_columns.GetCount() == 1 && c.width == 0) ? GetWidth() : c.width;
}

int CTableWidget::ShadowScratchWidth(int column) const {
  return std::max(ColumnCellWidth(column), 1);
}

void CTableWidget::FreeCellImages() {
  for (tCArray<CImage*>* images : {&m_textScratch, &m_shadowScratch}) {
    for (int i = 0; i < images->GetCount(); ++i) delete (*images)[i];
    images->RemoveAll();
  }
}

namespace {

// A new image of that size with its pixels in place; 5 when either fails.
int AddScratch(tCArray<CImage*>& images, int width, int height) {
  auto* scratch = new (std::nothrow) CImage(width, height);
  uint8_t* pixels = nullptr;
  if (!scratch || scratch->LockAllPixels(&pixels) || images.Add(scratch)) {
    delete scratch;
    return kResultOutOfMemory;
  }
  scratch->UnlockAllPixels();
  return kResultSuccess;
}

}  // namespace

int CTableWidget::RebuildCellImages() {
  FreeCellImages();
  for (int c = 0; c < m_columns.GetCount(); ++c) {
    if (AddScratch(m_textScratch, std::max(ColumnCellWidth(c) - m_cellPadding, 1), m_rowHeight) ||
        AddScratch(m_shadowScratch, ShadowScratchWidth(c), m_rowHeight))
      return kResultOutOfMemory;
  }
  return kResultSuccess;
}

tCRect CTableWidget::RowsBand(int first, int last) const {
  return IntersectRects({0, RowTop(first), GetWidth(), RowTop(last + 1)},
                        {0, 0, GetWidth(), GetHeight()});
}

uint32_t CTableWidget::BackgroundColour(uint32_t colour, int opacity) const {
  const uint32_t scaled = ScaledAlpha(colour, opacity);
  return IsOpaque() ? (scaled | 0xFF000000u) : scaled;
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

void CTableWidget::ForgetInk() {
  // Without spans every line counts as not known.
  if (m_inkSpans.SetSize(m_content.GetHeight())) m_inkSpans.RemoveAll();
  for (int y = 0; y < m_inkSpans.GetCount(); ++y) m_inkSpans[y] = {0, m_content.GetWidth(), 0};
  m_keptLines = false;
}

void CTableWidget::WriteKeptLine(uint8_t* pixels, int y) {
  STableInkSpan* ink = InkLine(y);
  if (!ink || !ink->IsKept()) return;
  uint32_t* out = PixelRow(pixels, m_content, y);
  FillPixels(out, ink->left, ink->clear);
  const int width = ink->right - ink->left;
  if (ink->kept && width > 0)
    std::copy_n(ink->kept, width, out + ink->left);
  else if (width > 0)
    PixelsOfAlphas(out + ink->left, ink->keptAlphas, width, ink->clear);
  const int end = std::max(ink->left, ink->right);
  FillPixels(out + end, m_content.GetWidth() - end, ink->clear);
  ink->kept = nullptr;
  ink->keptAlphas = nullptr;
}

int CTableWidget::WriteKeptLines() {
  if (!m_keptLines) return kResultSuccess;
  uint8_t* pixels = nullptr;
  if (m_content.LockAllPixels(&pixels)) return kResultOutOfMemory;
  for (int y = 0; y < m_inkSpans.GetCount(); ++y) WriteKeptLine(pixels, y);
  m_content.UnlockAllPixels();
  m_keptLines = false;
  return kResultSuccess;
}


int CTableWidget::ClearContent(const tCRect& requested) {
  const tCRect rect = IntersectRects(requested, m_content.GetBounds());
  if (RectIsEmptyOrInverted(rect)) return kResultSuccess;
  uint8_t* pixels = nullptr;
  if (m_content.LockAllPixels(&pixels)) return kResultOutOfMemory;
  const bool wholeLines = rect.left <= 0 && rect.right >= m_content.GetWidth();
  for (int y = rect.top; y < rect.bottom; ++y) {
    STableInkSpan* ink = InkLine(y);
    // A line cleared whole needs none of its ink written out first.
    if (ink && ink->IsKept() && wholeLines)
      *ink = {0, m_content.GetWidth(), 0};
    else
      WriteKeptLine(pixels, y);
    // A line clear outside its ink needs clearing inside it alone.
    const bool clearKnown = ink && ink->clear == 0;
    const int from = clearKnown ? std::max(rect.left, ink->left) : rect.left;
    const int to = clearKnown ? std::min(rect.right, ink->right) : rect.right;
    if (to > from) FillPixels(PixelRow(pixels, m_content, y) + from, to - from, 0u);
    if (ink && wholeLines)
      *ink = {};
    else if (ink && !clearKnown)
      ink->Widen(rect.left, rect.right);
  }
  m_content.UnlockAllPixels();
  return kResultSuccess;
}

bool CTableWidget::CellsReplaceAcross(const tCRect& rect) const {
  if (!m_textShadow || m_rowHeight - std::abs(m_shadowOffset.y) <= 0) return false;
  const int c0 = std::max(ColumnAt(rect.left), 0);
  int reached = ColumnLeft(c0);
  for (int c = c0; c < m_columns.GetCount() && ColumnLeft(c) < rect.right; ++c) {
    if (m_columns[c].kind != 0 || c >= m_shadowScratch.GetCount() || c >= m_textScratch.GetCount())
      return false;
    const CImage& shade = *m_shadowScratch[c];
    // A shadow the offset leaves no area draws nothing; a gap between
    // columns is never drawn.
    if (shade.GetWidth() - m_cellPadding - std::abs(m_shadowOffset.x) <= 0 ||
        shade.GetHeight() < m_rowHeight || ColumnLeft(c) > reached)
      return false;
    reached = std::max(reached, ColumnLeft(c) + std::min(ShadowScratchWidth(c), shade.GetWidth()));
  }
  return ColumnLeft(c0) <= rect.left && reached >= rect.right;
}

int CTableWidget::DrawCells(const tCRect& requested) {
  const tCRect rect = IntersectRects(requested, m_content.GetBounds());
  if (RectIsEmptyOrInverted(rect)) return kResultSuccess;
  // Cells drawn with a shadow replace every pixel of theirs: where they
  // meet the whole width, only the lines below the last row are cleared.
  const int clearFrom = CellsReplaceAcross(rect)
                            ? std::clamp(RowTop(m_rows.GetCount()), rect.top, rect.bottom)
                            : rect.top;
  if (const int result = ClearContent({rect.left, clearFrom, rect.right, rect.bottom}))
    return result;
  const int c0 = std::max(ColumnAt(rect.left), 0);
  // The kept parts serve the shadowed text cells drawn here, whose look
  // stays while they are drawn.
  m_partsServe = m_textShadow && TakeCellLook();
  int c1 = c0;
  while (c1 < m_columns.GetCount() && ColumnLeft(c1) < rect.right) ++c1;
  for (int r = std::max(RowAt(rect.top), 0); r < m_rows.GetCount() && RowTop(r) < rect.bottom; ++r) {
    FetchRowsAhead(r, c0, c1);
    for (int c = c0; c < c1; ++c)
      if (const int result = DrawCell(r, c, &rect)) {
        m_partsServe = false;
        // What is left undrawn is left clear, the failed cell included.
        const int top = std::max(RowTop(r), rect.top);
        const int bottom = std::min(RowTop(r + 1), rect.bottom);
        ClearContent({std::max(ColumnLeft(c), rect.left), top, rect.right, bottom});
        ClearContent({rect.left, bottom, rect.right, clearFrom});
        return result;
      }
  }
  m_partsServe = false;
  return kResultSuccess;
}

void CTableWidget::FetchRowsAhead(int row, int c0, int c1) const {
  const int rows = m_rows.GetCount();
  const auto fetch = [](const void* at) {
    if (at) _mm_prefetch(static_cast<const char*>(at), _MM_HINT_T0);
  };
  if (row + 3 < rows) fetch(m_rows[row + 3]);
  if (row + 2 < rows) {
    const STableRow* record = m_rows[row + 2];
    fetch(record->cells.GetData() + c0);
    fetch(record->cellColours.GetData() + c0);
  }
  if (row + 1 < rows) {
    const STableRow* record = m_rows[row + 1];
    for (int c = c0; c < std::min(c1, record->cells.GetCount()); ++c) {
      fetch(record->cells[c].text);
      if (const size_t at = HintIndex(row + 1, c); m_partsServe && at < m_partHints.size())
        m_cellParts.Fetch(m_partHints[at]);
    }
  }
}

STableCellPartHint* CTableWidget::PartHint(int row, int column) {
  const size_t at = HintIndex(row, column);
  try {
    if (at >= m_partHints.size()) m_partHints.resize(std::max(at + 1, m_partHints.size() * 2));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &m_partHints[at];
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

int CTableWidget::DrawCellImage(CImageBase* image, CImage& scratch, int alignment) {
  const int width = scratch.GetWidth();
  const int height = scratch.GetHeight();
  int w = image->GetWidth();
  int h = image->GetHeight();
  if (w <= 0 || h <= 0) return kResultSuccess;
  if (w > width || h > height) {
    const float scale = std::min(static_cast<float>(width) / static_cast<float>(w),
                                 static_cast<float>(height) / static_cast<float>(h));
    w = static_cast<int>(std::lround(static_cast<float>(w) * scale));
    h = static_cast<int>(std::lround(static_cast<float>(h) * scale));
  }
  const int x = alignment == 2 ? (width - w) / 2 : alignment == 1 ? width - w : 0;
  const int y = (height - h) / 2;
  const tCRect place{x, y, x + w, y + h};
  CImNav to(&scratch, &place);
  CImNav from(image);
  if (w == image->GetWidth() && h == image->GetHeight()) return CopyImageNav(&to, &from);
  return ResampleNavBilinear(&to, &from, 0);
}

int CTableWidget::DrawCell(int row, int column, const tCRect* clip) {
  const int left = ColumnLeft(column);
  const int top = RowTop(row);
  const tCRect frame{0, 0, GetWidth(), GetHeight()};
  const tCRect cell = IntersectRects(
      {left, top, left + ShadowScratchWidth(column), top + m_rowHeight}, clip ? *clip : frame);
  if (RectIsEmptyOrInverted(cell) || column >= m_textScratch.GetCount()) return kResultSuccess;
  const STableColumn& look = m_columns[column];
  const STableRow* record = m_rows[row];
  CImage& scratch = *m_textScratch[column];
  bool shadow = false;
  // What the cell's finished part is kept as, when it is, in storage that
  // stays from cell to cell.
  std::u16string& key = m_cellPartKey;
  bool keep = false;
  STableCellPartHint* hint = nullptr;
  if (look.kind != 0) {
    scratch.Clear();
    if (CImageBase* image = record->cells[column].image) {
      if (const int result = DrawCellImage(image, scratch, look.alignment)) return result;
      shadow = m_imageShadow != 0;
    }
  } else {
    CTextRenderer& style = record->selected ? m_selectedTextStyle : m_textStyle;
    const uint32_t colour = record->cellColours[column];
    style.SetJustification(look.alignment);
    style.SetColour(colour);
    // Light text on a dark ground takes the other gamma.
    const int grey =
        static_cast<int>(((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF)) / 3;
    style.SetLightText(grey > 126 ? 1 : 0);
    style.SetOffsetX(look.textOffset[0]);
    style.SetOffsetY(look.textOffset[1]);
    const tChar* text = record->cells[column].text;
    if (m_partsServe && CellPartKey(column, record, text, &key)) {
      hint = PartHint(row, column);
      if (STableCellPartView kept; m_cellParts.Find(key, &kept, hint))
        return PlaceCellPart(column, kept, cell, left, top, true);
      keep = true;
    }
    if (const int result = style.DrawText(tCString(text ? text : u""), &scratch, 0)) return result;
    shadow = m_textShadow != 0;
  }
  ApplyFades(scratch, look);
  const int x0 = look.alignment == 0 ? m_cellPadding : look.alignment == 1 ? 0 : m_cellPadding / 2;
  if (shadow) return DrawShadowKept(column, cell, left, top, keep ? &key : nullptr, hint);
  return CopyScratch(column, cell, left, top, x0);
}

namespace {

// A word in two characters of a key.
void PutWord(std::u16string& to, uint32_t word) {
  to.push_back(static_cast<char16_t>(word));
  to.push_back(static_cast<char16_t>(word >> 16));
}

uint32_t FloatBits(float value) {
  uint32_t word = 0;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

}  // namespace

bool CTableWidget::TakeCellLook() {
  try {
    std::u16string look;
    for (const uint32_t word :
         {static_cast<uint32_t>(m_rowHeight), static_cast<uint32_t>(m_cellPadding),
          static_cast<uint32_t>(m_shadowOffset.x), static_cast<uint32_t>(m_shadowOffset.y),
          FloatBits(m_shadowBlur), ScaledAlpha(m_shadowColour, m_shadowOpacity)})
      PutWord(look, word);
    for (CTextRenderer* style : {&m_textStyle, &m_selectedTextStyle}) {
      // The face the style draws with now: a font loaded since may serve
      // its name.
      tCFont* face = nullptr;
      if (style->PrepareFace(&face)) return false;
      const auto address = reinterpret_cast<uintptr_t>(face);
      PutWord(look, static_cast<uint32_t>(address));
      PutWord(look, static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32));
      const tCString& name = style->GetFaceName();
      PutWord(look, static_cast<uint32_t>(name.GetLength()));
      look.append(name.GetText(), static_cast<size_t>(name.GetLength()));
      for (const uint32_t word :
           {static_cast<uint32_t>(style->GetPixelSize()), FloatBits(style->GetPointSize()),
            FloatBits(style->GetWidthScale()), FloatBits(style->GetAdvanceScale()),
            FloatBits(style->GetLineSpacing()), static_cast<uint32_t>(style->GetBold()),
            static_cast<uint32_t>(style->GetItalic()), static_cast<uint32_t>(style->GetUnderline()),
            static_cast<uint32_t>(style->GetWrap()),
            static_cast<uint32_t>(style->GetSubpixelAdvance()),
            static_cast<uint32_t>(style->GetFractionalLines()),
            static_cast<uint32_t>(style->GetExtraAdvance())})
        PutWord(look, word);
    }
    // The lines placed from the parts are written out before the parts go.
    if (!m_cellParts.HasLook(look) && WriteKeptLines()) return false;
    m_cellParts.UseLook(look);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CTableWidget::CellPartKey(int column, const STableRow* record, const tChar* text,
                               std::u16string* key) const {
  const STableColumn& c = m_columns[column];
  const uint32_t words[] = {static_cast<uint32_t>(column),
                            static_cast<uint32_t>(record->selected),
                            record->cellColours[column],
                            static_cast<uint32_t>(m_textScratch[column]->GetWidth()),
                            static_cast<uint32_t>(m_shadowScratch[column]->GetWidth()),
                            static_cast<uint32_t>(c.alignment),
                            static_cast<uint32_t>(c.fadeIn),
                            static_cast<uint32_t>(c.fadeOut),
                            FloatBits(c.textOffset[0]),
                            FloatBits(c.textOffset[1])};
  // Two characters a word, the text after them, written at once: the key
  // of every cell drawn is made, kept part or not.
  constexpr size_t kWordChars = std::size(words) * (sizeof(uint32_t) / sizeof(char16_t));
  const size_t length = text ? std::char_traits<char16_t>::length(text) : 0;
  try {
    key->resize(kWordChars + length);
    std::memcpy(key->data(), words, sizeof words);
    if (length) std::memcpy(key->data() + kWordChars, text, length * sizeof(char16_t));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int CTableWidget::CopyScratch(int column, const tCRect& cell, int left, int top, int x0) {
  CImage& scratch = *m_textScratch[column];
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
  for (int y = destination.top; y < destination.bottom; ++y) {
    WriteKeptLine(to, y);
    std::copy_n(PixelRow(from, scratch, y - top) + (destination.left - left - x0),
                destination.right - destination.left,
                PixelRow(to, m_content, y) + destination.left);
    if (STableInkSpan* ink = InkLine(y)) ink->Widen(destination.left, destination.right);
  }
  scratch.UnlockAllPixels();
  m_content.UnlockAllPixels();
  return kResultSuccess;
}

int CTableWidget::DrawCellShadow(int column, const tCRect& cell, int left, int top) {
  return DrawShadowKept(column, cell, left, top, nullptr, nullptr);
}

int CTableWidget::DrawShadowKept(int column, const tCRect& cell, int left, int top,
                                 const std::u16string* key, STableCellPartHint* hint) {
  bool made = false;
  if (const int result = MakeShadowedPart(column, m_cellPart, &made)) return result;
  // An offset that leaves the cell no area draws nothing.
  if (!made) return kResultSuccess;
  // The lines placed from the parts are written out before keeping this
  // one forgets them; where that fails it is placed without being kept.
  STableCellPartView kept;
  if (key && !(m_cellParts.KeepForgets(*key, m_cellPart.View()) && WriteKeptLines()) &&
      m_cellParts.Keep(*key, m_cellPart.View(), &kept, hint))
    return PlaceCellPart(column, kept, cell, left, top, true);
  return PlaceCellPart(column, m_cellPart.View(), cell, left, top, false);
}

int CTableWidget::MakeShadowedPart(int column, STableCellPart& made, bool* drawn) {
  *drawn = false;
  CImage& text = *m_textScratch[column];
  CImage& shade = *m_shadowScratch[column];
  const int ox = m_shadowOffset.x;
  const int oy = m_shadowOffset.y;
  const int h = m_rowHeight - std::abs(oy);
  const int v = shade.GetWidth() - m_cellPadding - std::abs(ox);
  if (h <= 0 || v <= 0) {
    shade.Clear();
    return kResultSuccess;
  }
  const int alignment = m_columns[column].alignment;
  const int x0 = alignment == 0 ? m_cellPadding : alignment == 2 ? m_cellPadding / 2 : 0;
  uint8_t* textPixels = nullptr;
  uint8_t* shadePixels = nullptr;
  if (text.LockAllPixels(&textPixels)) return kResultOutOfMemory;
  if (shade.LockAllPixels(&shadePixels)) {
    text.UnlockAllPixels();
    return kResultOutOfMemory;
  }
  // A cell's text covers a small part of it: the shade is made and blurred
  // over that part alone, which gives the same pixels.
  // The part holds the glyphs and their shadow, widened by the blur's reach.
  const auto [covered, coveredEnd] = CoveredColumns(textPixels, text);
  const int reach = BlurReach(m_shadowBlur);
  const tCRect part =
      covered == coveredEnd
          ? tCRect{0, 0, 0, shade.GetHeight()}
          : tCRect{std::clamp(covered + x0 + std::min(ox, 0) - reach, 0, shade.GetWidth()), 0,
                   std::clamp(coveredEnd + x0 + std::max(ox, 0) + reach, 0, shade.GetWidth()),
                   shade.GetHeight()};
  // The text's coverage, moved by the offset in either direction, in the
  // low halves.
  for (int y = 0; y < shade.GetHeight(); ++y)
    std::fill(PixelRow(shadePixels, shade, y) + part.left,
              PixelRow(shadePixels, shade, y) + part.right, 0u);
  static const bool avx2 = ProcessorHasAvx2();
  const int castFrom = std::max(part.left, ox + x0);
  const int castTo = std::min(part.right, text.GetWidth() + ox + x0);
  for (int y = std::max(-oy, 0); y < std::min(text.GetHeight(), shade.GetHeight() - oy); ++y) {
    const uint32_t* in = PixelRow(textPixels, text, y);
    uint32_t* out = PixelRow(shadePixels, shade, y + oy);
    int tx = castFrom;
    if (avx2 && castTo > castFrom)
      tx += CastGlyphAlphaAvx2(out + castFrom, in + castFrom - ox - x0, castTo - castFrom);
    for (; tx < castTo; ++tx) out[tx] = (in[tx - ox - x0] >> 24) * 257u;
  }
  shade.UnlockAllPixels();
  if (!RectIsEmptyOrInverted(part)) {
    CImNav nav(&shade, &part);
    // The blur answers 1 when it ran.
    if (!nav.IsValid() || !BlurNavHalf(&nav, m_shadowBlur, 0)) {
      text.UnlockAllPixels();
      return kResultOutOfMemory;
    }
  }
  const uint32_t k = ScaledAlpha(m_shadowColour, m_shadowOpacity);
  // What the shade gives where it holds nothing.
  const uint32_t clearShadow = k & 0x00FFFFFFu;
  // The shadow pixel of each high byte of the blurred shade, kept while
  // the colour stays.
  if (!m_shadowPixelsMade || m_shadowPixelsColour != k) {
    for (uint32_t high = 0; high < 256; ++high)
      m_shadowPixels[high] = clearShadow | ((((k >> 8) * (high + 1)) >> 24) << 24);
    m_shadowPixelsColour = k;
    m_shadowPixelsMade = true;
  }
  const uint32_t* shadowOf = m_shadowPixels;
  if (shade.LockAllPixels(&shadePixels)) {
    text.UnlockAllPixels();
    return kResultOutOfMemory;
  }
  const int width = part.right - part.left;
  try {
    made.pixels.resize(static_cast<size_t>(width) * shade.GetHeight());
    made.lines.resize(3 * static_cast<size_t>(shade.GetHeight()));
  } catch (const std::bad_alloc&) {
    shade.UnlockAllPixels();
    text.UnlockAllPixels();
    return kResultOutOfMemory;
  }
  made.left = part.left;
  made.right = part.right;
  made.rows = shade.GetHeight();
  made.clear = clearShadow;
  // The columns of the part that the text image covers, placed at x0.
  const int glyphsFrom = std::clamp(x0, part.left, part.right);
  const int glyphsTo = std::clamp(x0 + text.GetWidth(), glyphsFrom, part.right);
  // Where the next line's ink goes.
  size_t packed = 0;
  for (int sy = 0; sy < shade.GetHeight(); ++sy) {
    const uint32_t* blurred = PixelRow(shadePixels, shade, sy);
    const uint32_t* glyphs = PixelRow(textPixels, text, sy);
    // Pixel x of the cell is at x - part.left of the row.
    uint32_t* row = made.pixels.data() + static_cast<size_t>(sy) * width;
    const auto shadowAt = [&](int x) { return shadowOf[(blurred[x] >> 8) & 0xFF]; };
    for (int x = part.left; x < glyphsFrom; ++x) row[x - part.left] = shadowAt(x);
    for (int x = glyphsFrom; x < glyphsTo;) {
      if (avx2)
        x += ShadowUnderGlyphsAvx2(row + (x - part.left), blurred + x, glyphs + x - x0,
                                   glyphsTo - x, k);
      // What the eight-pixel steps leave, a few pixels at a time.
      for (const int end = std::min(x + 8, glyphsTo); x < end; ++x) {
        uint32_t pixel = shadowAt(x);
        PlotPixelOver(&pixel, glyphs[x - x0]);
        row[x - part.left] = pixel;
      }
    }
    for (int x = glyphsTo; x < part.right; ++x) row[x - part.left] = shadowAt(x);
    // The line's ink: the blur fades out well inside the part's edges and
    // above and below the glyphs.
    int first = 0;
    int end = width;
    while (first < end && row[first] == clearShadow) ++first;
    while (end > first && row[end - 1] == clearShadow) --end;
    // Only the ink is kept, the lines' one after another: the row moves
    // towards the start, never past its own pixels.
    if (end > first)
      std::memmove(made.pixels.data() + packed, row + first,
                   static_cast<size_t>(end - first) * sizeof(uint32_t));
    made.lines[3 * sy] = first;
    made.lines[3 * sy + 1] = end;
    made.lines[3 * sy + 2] = static_cast<int>(packed);
    packed += static_cast<size_t>(end - first);
  }
  made.pixels.resize(packed);
  shade.UnlockAllPixels();
  text.UnlockAllPixels();
  *drawn = true;
  return kResultSuccess;
}

int CTableWidget::PlaceCellPart(int column, const STableCellPartView& part, const tCRect& cell,
                                int left, int top, bool partStays) {
  const tCRect area = IntersectRects(cell, m_content.GetBounds());
  if (RectIsEmptyOrInverted(area)) return kResultSuccess;
  uint8_t* contentPixels = nullptr;
  if (m_content.LockAllPixels(&contentPixels)) return kResultOutOfMemory;
  const uint32_t clearShadow = part.clear;
  // The cell's columns of the content, and the part's among them.
  const int from = std::max(area.left, left);
  const int to = std::min(area.right, left + m_shadowScratch[column]->GetWidth());
  const int partFrom = std::clamp(left + part.left, from, to);
  const int partTo = std::clamp(left + part.right, partFrom, to);
  const bool wholeLines = from <= 0 && to >= m_content.GetWidth();
  for (int y = area.top; y < area.bottom; ++y) {
    const int sy = y - top;
    if (sy < 0 || sy >= part.rows) continue;
    uint32_t* out = PixelRow(contentPixels, m_content, y);
    STableInkSpan* ink = InkLine(y);
    // The part's ink on this line, inside the cell.
    const int inkLeft = left + part.left + part.lines[3 * sy];
    const int inkFrom = std::clamp(inkLeft, partFrom, partTo);
    const int inkTo = std::clamp(left + part.left + part.lines[3 * sy + 1], inkFrom, partTo);
    // The line's ink from inkFrom on, in the part's pixels or its alphas.
    const size_t inkAt = static_cast<size_t>(part.lines[3 * sy + 2]) +
                         static_cast<size_t>(inkTo > inkFrom ? inkFrom - inkLeft : 0);
    const uint32_t* inkPixels = part.pixels ? part.pixels + inkAt : nullptr;
    const uint8_t* inkAlphas = part.pixels ? nullptr : part.alphas + inkAt;
    // A line the part gives whole keeps its ink where the part lies: the
    // paint reads it there, and nothing is written.
    if (partStays && wholeLines && ink && !m_contentTaken) {
      *ink = {inkFrom, inkTo, clearShadow, inkPixels, inkAlphas};
      m_keptLines = true;
      // The paint soon reads them: their fetches overlap here, where the
      // next lines' follow at once, rather than one after another there.
      const char* inkBytes = inkPixels ? reinterpret_cast<const char*>(inkPixels)
                                       : reinterpret_cast<const char*>(inkAlphas);
      const int bytes = (inkTo - inkFrom) * (inkPixels ? 4 : 1);
      for (int at = 0; at < bytes; at += 64) _mm_prefetch(inkBytes + at, _MM_HINT_T0);
      continue;
    }
    WriteKeptLine(contentPixels, y);
    // A line that holds the clear shadow outside its ink needs it written
    // inside the ink alone.
    const bool clearKnown = ink && ink->clear == clearShadow;
    const auto fillClear = [&](int a, int b) {
      if (clearKnown) {
        a = std::max(a, ink->left);
        b = std::min(b, ink->right);
      }
      if (b > a) FillPixels(out + a, b - a, clearShadow);
    };
    fillClear(from, inkFrom);
    if (inkTo > inkFrom && inkPixels)
      std::copy_n(inkPixels, inkTo - inkFrom, out + inkFrom);
    else if (inkTo > inkFrom)
      PixelsOfAlphas(out + inkFrom, inkAlphas, inkTo - inkFrom, clearShadow);
    fillClear(inkTo, to);
    if (!ink) continue;
    if (wholeLines)
      *ink = {inkFrom, inkTo, clearShadow};
    else
      ink->Widen(clearKnown ? inkFrom : from, clearKnown ? inkTo : to);
  }
  m_content.UnlockAllPixels();
  return kResultSuccess;
}

void CTableWidget::MoveContentLine(uint8_t* pixels, int to, int from, int width) {
  uint32_t* out = PixelRow(pixels, m_content, to);
  const uint32_t* in = PixelRow(pixels, m_content, from);
  STableInkSpan* target = InkLine(to);
  const bool wholeLines = width >= m_content.GetWidth();
  // A line whose ink lies in a kept part moves as its span alone.
  if (target && wholeLines && InkOf(from).IsKept()) {
    *target = InkOf(from);
    return;
  }
  WriteKeptLine(pixels, from);
  // A line replaced whole needs none of its ink written out first.
  if (target && target->IsKept() && wholeLines)
    *target = {0, m_content.GetWidth(), 0};
  else
    WriteKeptLine(pixels, to);
  const STableInkSpan source = InkOf(from);
  // Between lines of the same clear value only the ink differs: the
  // source's is copied and the rest of the target's made clear.
  if (!target || target->clear != source.clear || !wholeLines) {
    std::memcpy(out, in, static_cast<size_t>(width) * 4);
    if (target) target->Widen(0, width);
    return;
  }
  if (!source.IsEmpty()) std::copy(in + source.left, in + source.right, out + source.left);
  if (!target->IsEmpty()) {
    const int end = source.IsEmpty() ? target->right : std::min(target->right, source.left);
    if (end > target->left) FillPixels(out + target->left, end - target->left, source.clear);
    const int begin = source.IsEmpty() ? target->right : std::max(target->left, source.right);
    if (target->right > begin) FillPixels(out + begin, target->right - begin, source.clear);
  }
  *target = source;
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
    // Rows move in the order that reads each one before it is overwritten.
    const auto move = [&](int y) { MoveContentLine(pixels, y, y - delta, width); };
    if (delta < 0)
      for (int y = moveTop; y < moveBottom; ++y) move(y);
    else
      for (int y = moveBottom - 1; y >= moveTop; --y) move(y);
    m_content.UnlockAllPixels();
  }
  const tCRect strip = delta < 0
                           ? tCRect{0, std::max(widgetHeight + delta, 0), GetWidth(), widgetHeight}
                           : tCRect{0, 0, GetWidth(), std::min(delta, widgetHeight)};
  if (redrawExposed) {
    if (const int result = DrawCells(strip)) return result;
  } else {
    ClearContent(strip);
  }
  InvalidateRectInFrame({0, std::min(top, newTop), GetWidth(), std::max(top + height, newBottom)},
                        present);
  return kResultSuccess;
}

int CTableWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0 || !target) return kResultSuccess;
  const uint32_t odd = BackgroundColour(GetColour(), opacity);
  const uint32_t even = BackgroundColour(m_evenRowColour, opacity);
  const uint32_t selection = BackgroundColour(m_selectionColour, opacity);
  const uint32_t hover = BackgroundColour(m_hoverColour, opacity);
  const uint32_t grid = ScaledAlpha(m_gridColour, opacity);
  const tCRect area = IntersectRects(
      IntersectRects(rect, m_content.GetBounds()),
      IntersectRects(rect + target->GetOrigin(), target->GetBounds()) - target->GetOrigin());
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
  // The row of each line and the line's place in it, counted on from the
  // first line rather than divided out for each.
  int r = (area.top + m_scrollY) / m_rowHeight;
  int inRow = area.top + m_scrollY - r * m_rowHeight;
  // The background of row r, found once for all its lines.
  int groundRow = r - 1;
  uint32_t rowGround = 0;
  CTableOpaqueAlphaLines alphaLines(opacity);
  // The area lies inside the content: a line without a span is not known,
  // read in place rather than copied for each line.
  const STableInkSpan* inkSpans = m_inkSpans.GetData();
  const int inkLines = m_inkSpans.GetCount();
  const STableInkSpan unknownInk = InkOf(inkLines);
  // Read once rather than for each line: the lines' stores could change
  // them for all the compiler knows.
  const int rowHeight = m_rowHeight;
  const bool gridShown = m_gridShown != 0;
  const int pastRows = (rect.bottom - rect.top) + 1;
  const size_t targetPitch = static_cast<size_t>(target->GetPitchElements());
  const size_t contentPitch = static_cast<size_t>(m_content.GetPitchElements());
  for (int y = area.top; y < area.bottom; ++y, inRow = inRow + 1 == rowHeight ? 0 : inRow + 1) {
    if (y > area.top && inRow == 0) ++r;
    const bool inRows = r >= 0 && r < rows;
    const int toNext = inRows ? rowHeight - inRow : pastRows;
    if (r != groundRow) {
      groundRow = r;
      rowGround = r % 2 ? odd : even;
      if (inRows && m_rows[r]->selected)
        rowGround = selection;
      else if (inRows && m_hoverTracking && r == m_hoverRow)
        rowGround = hover;
      // A long list's rows lie apart in memory: the next one is fetched
      // while this one's lines are laid.
      if (r + 1 >= 0 && r + 1 < rows)
        _mm_prefetch(reinterpret_cast<const char*>(m_rows[r + 1]), _MM_HINT_T0);
    }
    const uint32_t b = gridShown && toNext == 1 ? grid : rowGround;
    uint32_t* out = reinterpret_cast<uint32_t*>(to) +
                    static_cast<size_t>(y + origin.y) * targetPitch + origin.x;
    const uint32_t* in =
        reinterpret_cast<const uint32_t*>(from) + static_cast<size_t>(y) * contentPitch;
    // Outside the line's ink the content is clear and leaves the ground.
    const STableInkSpan& ink = y < inkLines ? inkSpans[y] : unknownInk;
    const int inkFrom = ink.IsEmpty() ? area.right : std::clamp(ink.left, area.left, area.right);
    const int inkTo = ink.IsEmpty() ? area.right : std::clamp(ink.right, inkFrom, area.right);
    // The ink's pixels, in a kept part or in the content's line, or its
    // alphas in a kept part.
    const int inkSkipped = std::max(inkFrom - ink.left, 0);
    const uint32_t* inkPixels = ink.kept ? ink.kept + inkSkipped : in + inkFrom;
    const uint8_t* inkAlphas = ink.keptAlphas ? ink.keptAlphas + inkSkipped : nullptr;
    if (b >> 24 == 0xFF && inkAlphas) {
      alphaLines.Lay(out + area.left, area.right - area.left, b, inkFrom - area.left, inkAlphas,
                     inkTo - inkFrom, ink.clear);
    } else if (b >> 24 == 0xFF) {
      // One fill of the whole line and the ink laid over it take less time
      // than the ground filled on either side of the ink.
      FillPixels(out + area.left, area.right - area.left, b);
      ComposeLineOverOpaque(out + inkFrom, inkPixels, inkTo - inkFrom, b, opacity);
    } else {
      // The plain plot, nearly always the one in force, eight pixels at a
      // time.
      if (CurrentPlotPixel == PlotPixel) {
        // The ground over the whole line, then the ink over it on a ground
        // without alpha, which plots nothing: the same plots in two runs
        // rather than three, each ending a few pixels at a time.
        PlotGroundLine(out + area.left, area.right - area.left, b);
        if (inkAlphas)
          PlotAlphasOverGround(out + inkFrom, inkAlphas, inkTo - inkFrom, ink.clear,
                               b & 0x00FFFFFFu, opacity);
        else
          PlotLineOverGround(out + inkFrom, inkPixels, inkTo - inkFrom, b & 0x00FFFFFFu, opacity);
      } else {
        for (int x = area.left; x < area.right; ++x) {
          const uint32_t content = !ink.IsKept()               ? in[x]
                                   : x >= inkFrom && x < inkTo ? ink.KeptPixel(x - ink.left)
                                                               : ink.clear;
          CurrentPlotPixel(&out[x], b);
          CurrentPlotPixel(&out[x], ScaledAlpha(content, opacity));
        }
      }
    }
  }
  alphaLines.Flush();
  m_content.UnlockAllPixels();
  target->UnlockAllPixels();
  return kResultSuccess;
}
