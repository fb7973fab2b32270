// The caret and the selected text of an edited text layer, inverted over
// the composite in the view's window image after each drawn band. They
// are never part of the paint.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

namespace {

// Inverts the selection or the blinking caret of an edited text directly in the window image.
// DrawEditOverlay first leaves if nothing is to be shown or the band misses the box, then works
// out one span of highlighted columns per line. It then walks the band's pixels, maps each back to
// a box position in 16.16 fixed point, and blends the plain and inverted pixel by how much of the
// four neighbouring box positions is highlighted. This keeps the edges smooth when the box is
// turned or zoomed.
constexpr int kNoSpan = static_cast<int>(0xE0000001u);

// The weight f runs from 0 to 255. Two branches keep the division on non-negative numbers, so
// rising and falling pairs round alike: 0 to 255 at 128 gives 127, and 255 to 0 gives 128. Equal
// ends return their value exactly.
int Lerp(int a, int b, int f) {
  return b >= a ? a + ((b - a) * f + 127) / 256 : a - ((a - b) * f + 127) / 256;
}

// Each of the four bytes is blended by itself. Four equal corners come back unchanged, so pixels
// away from a highlight keep their colour.
PixelARGB Blend(PixelARGB tl, PixelARGB tr, PixelARGB bl, PixelARGB br, int fx, int fy) {
  PixelARGB out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto C = [shift](PixelARGB p) { return static_cast<int>((p >> shift) & 0xFFu); };
    const int top = Lerp(C(tl), C(tr), fx);
    const int bottom = Lerp(C(bl), C(br), fx);
    out |= static_cast<PixelARGB>(Lerp(top, bottom, fy)) << shift;
  }
  return out;
}

}  // namespace

int CTextLayer::DrawEditOverlay(CLayerCanvas* canvas, const tCRect* band, CImageBase* windowImage) {
  const auto& w = m_widget;
  const SRichCaret caret = w.GetCaret();
  const SRichCaret anchor = w.GetAnchor();
  const bool selection = caret != anchor;
  // The blink hides only a bare caret; a selection is drawn in either phase.
  const bool caretShown = w.IsCaretEnabled() && w.GetCaretBlinkValue() == 0;
  if (!canvas || !band || !windowImage || !w.editing || (!selection && !caretShown))
    return kResultSuccess;

  // The box's window bounds: nothing to do for a band they miss.
  const float W = static_cast<float>(w.GetWidth());
  const float H = static_cast<float>(w.GetHeight());
  tCPointF corners[4] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  // The box may be turned, so all four corners are needed to find its extent in the window.
  for (tCPointF& corner : corners) {
    BoxToWindow(&corner);
    minX = std::fmin(minX, corner.x);
    minY = std::fmin(minY, corner.y);
    maxX = std::fmax(maxX, corner.x);
    maxY = std::fmax(maxY, corner.y);
  }
  const tCRect bounds = RoundedRect({std::trunc(minX), std::trunc(minY), maxX + 0.5f, maxY + 0.5f});
  if (std::max(bounds.left, band->left) >= std::min(bounds.right, band->right) ||
      std::max(bounds.top, band->top) >= std::min(bounds.bottom, band->bottom))
    return kResultSuccess;
  const int lineCount = w.GetLineCount();
  if (lineCount == 0) return kResultSuccess;
  // The bottom of a line is its last row, hence the 1: a last bottom of 39 makes 40 rows.
  const int totalHeight = w.GetLineBottom(lineCount - 1) + 1;
  const int width = w.GetWidth();

  CImNav pixels(windowImage, band);
  if (!pixels.IsValid()) return kResultOutOfMemory;
  // The band as far as it lies on the image.
  const tCRect area = pixels.GetRect();

  // Window pixels to box positions in 16.16.
  const float zoom = canvas->GetZoom();
  const STextBoxStep step = TextBoxStep(w.rotation - canvas->GetRotation(), zoom);
  // The halves are whole numbers, 50 for a width of 101. The same point is mapped to the window
  // and used as the origin below, so the two agree.
  const tCPointF half(static_cast<float>(w.GetWidth() / 2), static_cast<float>(w.GetHeight() / 2));
  tCPointF centre = half;
  BoxToWindow(&centre);
  const tCPointF d =
      (centre - tCPointF(static_cast<float>(area.left), static_cast<float>(area.top))) / zoom;
  // The box position of the area's top left pixel, found by turning its offset from the centre
  // back into the box. With c = 1, s = 0, half.x = 50 and d.x = 20 the position is 30, stored as
  // 30 * 65536 = 1966080.
  const int64_t x0 = std::llround((half.x - (step.c * d.x - step.s * d.y)) * 65536.0);
  const int64_t y0 = std::llround((half.y - (step.s * d.x + step.c * d.y)) * 65536.0);

  // The highlighted columns of each line, both ends inclusive.
  std::vector<int> spanStart;
  std::vector<int> spanEnd;
  try {
    // Lines outside the selection keep kNoSpan, which is negative as an int, so no column from 0
    // up can lie at or before their end.
    spanStart.assign(static_cast<size_t>(lineCount), kNoSpan);
    spanEnd.assign(static_cast<size_t>(lineCount), kNoSpan);
  } catch (const std::bad_alloc&) {
    return kResultOutOfMemory;
  }
  const int first = std::min(caret.line, anchor.line);
  const int last = std::max(caret.line, anchor.line);
  const auto XAt = [](const tCArray<int>& xs, int column) {
    if (xs.GetCount() == 0) return 0;
    return xs[std::clamp(column, 0, xs.GetCount() - 1)];
  };
  // Used only when the ends lie on different lines, so the line number alone tells whether the
  // anchor's or the caret's positions apply.
  const auto EndX = [&](int line) {
    return anchor.line == line ? XAt(w.GetAnchorXs(), anchor.column)
                               : XAt(w.GetCaretXs(), caret.column);
  };
  for (int n = std::max(first, 0); n <= last && n < lineCount; ++n) {
    auto& start = spanStart[static_cast<size_t>(n)];
    auto& end = spanEnd[static_cast<size_t>(n)];
    if (first == last) {
      start = XAt(w.GetCaretXs(), std::min(caret.column, anchor.column));
      end = XAt(w.GetCaretXs(), std::max(caret.column, anchor.column));
      // Equal positions include the case without a selection: the caret's rectangle becomes the
      // span, and the bare caret is drawn by the same loop as a highlight.
      if (start == end) {
        const tCRect rect = w.GetCaretRect();
        start = rect.left;
        end = rect.right;
      }
    } else if (n == first) {
      start = EndX(n);
      // The span may reach the box width itself, because Highlighted stops at width - 1.
      end = width;
    } else if (n == last) {
      start = 0;
      end = EndX(n);
    } else {
      start = 0;
      end = width;
    }
  }
  const auto Highlighted = [&](int line, int column) {
    // The line is tested before it is used as an index, since LineOfRow gives -1 for rows above or
    // below the text.
    return line >= 0 && column >= 0 && column < width &&
           spanStart[static_cast<size_t>(line)] <= column &&
           column <= spanEnd[static_cast<size_t>(line)];
  };

  // The view maps window pixels to canvas cells affinely: its steps per
  // pixel, so that the cells outside the canvas are known without a
  // mapping per pixel.
  const auto CanvasAt = [&](int i, int j) {
    return canvas->WindowToCanvas(
        {static_cast<float>(area.left + i), static_cast<float>(area.top + j)});
  };
  const tCPointF cell0 = CanvasAt(0, 0);
  const tCPointF stepI = CanvasAt(1, 0) - cell0;
  const tCPointF stepJ = CanvasAt(0, 1) - cell0;
  const float canvasWidth = static_cast<float>(canvas->GetWidth());
  const float canvasHeight = static_cast<float>(canvas->GetHeight());
  // The lines of the two rows a pixel samples, kept while the row stays.
  int cachedRow = INT32_MIN;
  int lineAbove = -1;
  int lineBelow = -1;
  const auto LineOfRow = [&](int y) {
    return y < 0 || y >= totalHeight ? -1 : w.LineAtY(y);
  };
  for (int j = 0; j < pixels.GetHeight(); ++j) {
    PixelARGB* row = pixels.GetRow(j);
    for (int i = 0; i < pixels.GetWidth(); ++i) {
      const int64_t bx = x0 + j * step.sn + i * step.sc;
      const int64_t by = y0 + j * step.sc + i * step.ss;
      // The shift rounds down for negative positions too: -32768, half a column left of the box,
      // gives column -1 with a fraction of one half.
      const int64_t x64 = bx >> 16;
      const int64_t y64 = by >> 16;
      // Column and row -1 are let through because their pixels still blend with column or row 0.
      // The test is made in 64 bits, before the values are narrowed to int.
      if (x64 < -1 || x64 >= width || y64 < -1 || y64 >= totalHeight) continue;
      const tCPointF cell = cell0 + stepI * static_cast<float>(i) + stepJ * static_cast<float>(j);
      if (cell.x < 0 || cell.y < 0 || cell.x >= canvasWidth || cell.y >= canvasHeight) continue;
      const int x = static_cast<int>(x64);
      const int y = static_cast<int>(y64);
      // For an upright box the row stays the same along a whole scan line, so the line lookup is
      // not repeated for each pixel.
      if (y != cachedRow) {
        cachedRow = y;
        lineAbove = LineOfRow(y);
        lineBelow = LineOfRow(y + 1);
      }
      const int above = lineAbove;
      const int below = lineBelow;
      const PixelARGB p = row[i];
      // Only the colour bytes are flipped and alpha stays: 0xFF102030 becomes 0xFFEFDFCF.
      const PixelARGB q = p ^ 0x00FFFFFFu;
      const PixelARGB tl = Highlighted(above, x) ? q : p;
      const PixelARGB tr = Highlighted(above, x + 1) ? q : p;
      const PixelARGB bl = Highlighted(below, x) ? q : p;
      const PixelARGB br = Highlighted(below, x + 1) ? q : p;
      // The top 8 bits of each fraction are the weights: a quarter of a column is 0x4000, which
      // gives 64.
      row[i] = Blend(tl, tr, bl, br, static_cast<int>((bx & 0xFFFF) >> 8),
                     static_cast<int>((by & 0xFFFF) >> 8));
    }
  }
  return kResultSuccess;
}
