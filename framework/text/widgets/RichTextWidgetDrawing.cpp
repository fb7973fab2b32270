// Painting the rich-text widget from its cached line images: the soft
// shadow, the selection, the background and the caret.
#include <algorithm>
#include <cmath>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "framework/widgets/PlotPixel.h"

namespace {

// Composes each pixel from back to front: background or selection, shadow, then the cached line
// image, with the widget's mask applied last. The shadow setters only mark the masks as out of
// date; OnDraw rebuilds them before it paints a line, so several changes cost one rebuild. It then
// draws the lines that meet the area, fills what lies below them and finally inverts the caret's
// pixels. The selection's edges come from the caret places measured beforehand, so those must
// match the current layout.
uint32_t AlphaOf(PixelARGB pixel) { return pixel >> 24; }

// Only the low 8 bits of the alpha are kept, so the caller has to stay within 0 to 255: 256 would
// become 0.
PixelARGB WithAlpha(PixelARGB pixel, uint32_t alpha) {
  return (alpha & 0xFF) << 24 | (pixel & 0x00FFFFFFu);
}

// Straight-alpha source over destination.
PixelARGB Over(PixelARGB source, PixelARGB destination) {
  const uint32_t sa = AlphaOf(source);
  if (sa == 255) return source;
  if (sa == 0) return destination;
  // The destination shows through what the source leaves open: a source alpha of 128 over an
  // opaque pixel leaves 255 * 127 / 255 = 127, and both add up to 255.
  const uint32_t da = AlphaOf(destination) * (255 - sa) / 255;
  const uint32_t oa = sa + da;
  if (oa == 0) return 0;
  PixelARGB out = oa << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t s = (source >> shift) & 0xFF;
    const uint32_t d = (destination >> shift) & 0xFF;
    // Each colour counts by its alpha, and half the divisor is added to round. With the alphas
    // above, 255 over 0 gives (255 * 128 + 127) / 255 = 128.
    out |= ((s * sa + d * da + oa / 2) / oa) << shift;
  }
  return out;
}

// The added one makes a weight of 255 keep the alpha exactly, while a weight of 0 still gives 0
// for alphas up to 255. An alpha of 200 at weight 127 gives 200 * 128 >> 8 = 100.
uint32_t ScaleBy(uint32_t alpha, uint32_t weight) { return alpha * (weight + 1) >> 8; }

}  // namespace

// A change takes effect at the next OnDraw, which rebuilds the masks; setting the same value again
// costs nothing.
int CRichTextWidget::SetShadowOn(int on, int present) {
  if (on != m_shadowOn) {
    m_shadowOn = on;
    m_shadowDirty = 1;
  }
  if (present) Present();
  return kResultSuccess;
}

// The offset is built into the masks, so they cannot be reused after it changes.
int CRichTextWidget::SetShadowOffset(tCPoint offset, int present) {
  if (offset != m_shadowOffset) {
    m_shadowOffset = offset;
    m_shadowDirty = 1;
  }
  if (present) Present();
  return kResultSuccess;
}

// The masks hold coverage only; OnDraw passes the colour on to the lines as they are painted.
int CRichTextWidget::SetShadowColour(PixelARGB colour, int present) {
  if (colour != m_shadowColour) {
    m_shadowColour = colour;
    m_shadowDirty = 1;
  }
  if (present) Present();
  return kResultSuccess;
}

// Opacity scales the shadow colour's alpha in OnDraw, on a range where 255 keeps it whole.
int CRichTextWidget::SetShadowOpacity(int opacity, int present) {
  if (opacity != m_shadowOpacity) {
    m_shadowOpacity = opacity;
    m_shadowDirty = 1;
  }
  if (present) Present();
  return kResultSuccess;
}

// The radius is stored as given; BuildLineShadow treats a negative or non-finite one as no blur.
int CRichTextWidget::SetShadowBlur(float radius, int present) {
  if (radius != m_shadowBlur) {
    m_shadowBlur = radius;
    m_shadowDirty = 1;
  }
  if (present) Present();
  return kResultSuccess;
}

int CRichTextWidget::RebuildShadows() {
  // OnDraw calls this each time, so unchanged shadows have to end here.
  if (!m_shadowDirty) return kResultSuccess;
  m_shadowDirty = 0;
  for (int line = 0; line < GetLineCount(); ++line)
    if (const int result = BuildLineShadow(line)) return result;
  return kResultSuccess;
}

// Collects the alpha of the line and its neighbours, shifted by the shadow offset, in a 16-bit
// scratch image, blurs it there and keeps the part over the line as an 8-bit mask.
int CRichTextWidget::BuildLineShadow(int index) {
  if (index < 0 || index >= GetLineCount()) return kResultBadParameter;
  RichTextLine& line = m_lines[static_cast<size_t>(index)];
  // A line that casts no shadow gives its mask back, and DrawLineRows takes a missing mask as no
  // shadow.
  if (!m_shadowOn || line.height <= 0 || !line.image) {
    line.shadowMask.reset();
    return kResultSuccess;
  }
  // As wide as the line image, so that drawing can use it.
  const int width = line.image->GetWidth();
  const int height = line.height;
  if (!line.shadowMask) line.shadowMask.reset(new (std::nothrow) CImage8());
  if (!line.shadowMask) return kResultOutOfMemory;
  // A mask of the right size is reused, since each of its pixels is written again below.
  if (line.shadowMask->GetWidth() != width || line.shadowMask->GetHeight() != height ||
      !line.shadowMask->HasPixels()) {
    if (line.shadowMask->Resize(width, height) || !line.shadowMask->HasPixels())
      return kResultOutOfMemory;
  }
  const float blur = std::isfinite(m_shadowBlur) ? std::max(0.0f, m_shadowBlur) : 0.0f;
  // The scratch image is wider on all sides, so that ink just outside the line can still blur into
  // it. A radius of 5 gives a margin of 11.
  const int margin = static_cast<int>(std::lround(blur * 2.2f));
  CImage16 scratch(width + 2 * margin, height + 2 * margin);
  if (!scratch.HasPixels()) return kResultOutOfMemory;
  {
    CImNav16 out(&scratch);
    if (!out.IsValid()) return kResultOutOfMemory;
    out.Fill(0);
    // DrawLineRows paints a line only within its own rows, so shadow that falls in from the line
    // above or below must be part of this line's mask.
    for (int other = std::max(0, index - 1); other <= std::min(GetLineCount() - 1, index + 1);
         ++other) {
      const RichTextLine& source = m_lines[static_cast<size_t>(other)];
      if (!source.image) continue;
      CImNav in(source.image.get());
      if (!in.IsValid()) continue;
      const int dx = m_shadowOffset.x + margin;
      // Converts the neighbour's rows to scratch rows. For a line at 40, a neighbour at 20, an
      // offset of 3 and a margin of 11, this gives -6: the neighbour's first six rows fall outside
      // and are skipped.
      const int dy = source.top - line.top + m_shadowOffset.y + margin;
      for (int y = 0; y < in.GetHeight(); ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= out.GetHeight()) continue;
        const PixelARGB* row = in.GetRow(y);
        uint16_t* target = out.GetRow(ty);
        for (int x = 0; x < in.GetWidth(); ++x) {
          const int tx = x + dx;
          if (tx < 0 || tx >= out.GetWidth()) continue;
          const uint32_t alpha = AlphaOf(row[x]);
          // Multiplying by 257 spreads 8 bits over 16, as 255 * 257 = 65535. Where images overlap
          // the stronger one wins; a sum could overflow.
          if (alpha) target[tx] = static_cast<uint16_t>(std::max<uint32_t>(target[tx], alpha * 257));
        }
      }
    }
  }
  if (blur > 0 && BlurImage16(&scratch, blur) < 0) return kResultOutOfMemory;
  CImNav16 blurred(&scratch);
  CImNav8 mask(line.shadowMask.get());
  if (!blurred.IsValid() || !mask.IsValid()) return kResultOutOfMemory;
  for (int y = 0; y < mask.GetHeight(); ++y) {
    const uint16_t* row = blurred.GetRow(y + margin);
    uint8_t* target = mask.GetRow(y);
    // Leaves the margin out and keeps the high byte, so 65535 becomes 255 again.
    for (int x = 0; x < mask.GetWidth(); ++x) target[x] = static_cast<uint8_t>(row[x + margin] >> 8);
  }
  return kResultSuccess;
}

// Paints the part of the area that no line covers, in the widget's colour.
int CRichTextWidget::FillBackground(const tCRect& area, CImage* target, int opacity) {
  if (opacity == 0) return kResultSuccess;
  tCRect rect = area;
  const bool masked = m_mask && m_mask->HasPixels();
  // Cutting to the mask's bounds keeps the mask lookups below within its pixels.
  if (masked) rect = IntersectRects(rect, m_mask->GetBounds());
  if (rect.right <= rect.left || rect.bottom <= rect.top) return kResultSuccess;
  CImNav nav(target, &rect);
  if (!nav.IsValid()) return kResultOutOfMemory;
  // Where the pixels begin in the widget's own coordinates, which the mask uses too.
  const tCPoint origin = nav.GetRect().TopLeft() - target->GetOrigin();
  const PixelARGB colour = GetColour();
  const uint32_t alpha = AlphaOf(colour);
  CImNav8 maskNav(masked ? m_mask.get() : nullptr);
  for (int y = 0; y < nav.GetHeight(); ++y) {
    PixelARGB* row = nav.GetRow(y);
    for (int x = 0; x < nav.GetWidth(); ++x) {
      // At the full opacity, as the rows of the lines paint it: half of
      // it would leave a seam below the last line.
      uint32_t a = ScaleBy(alpha, static_cast<uint32_t>(opacity));
      if (masked) {
        const uint32_t m = maskNav.GetRow(origin.y + y)[origin.x + x];
        // Fully masked pixels are left untouched, not plotted with zero alpha.
        if (!m) continue;
        a = ScaleBy(a, m);
      }
      CurrentPlotPixel(&row[x], WithAlpha(colour, a));
    }
  }
  return kResultSuccess;
}

void CRichTextWidget::DrawLineRows(int index, const tCRect& rect, CImage* target,
                                   PixelARGB selectionBack, PixelARGB shadow,
                                   bool selectionShown) {
  const RichTextLine& line = m_lines[static_cast<size_t>(index)];
  const int top = line.top - m_scrollOffset;
  // Cut to the requested area, the widget's width and the line's own rows, so neighbouring lines
  // do not paint over each other.
  tCRect rows(std::max(rect.left, 0), std::max(rect.top, top), std::min(rect.right, GetWidth()),
              std::min(rect.bottom, top + line.height));
  if (rows.right <= rows.left || rows.bottom <= rows.top || !line.image) return;
  CImNav out(target, &rows);
  CImNav in(line.image.get());
  if (!out.IsValid() || !in.IsValid()) return;
  const tCPoint origin = out.GetRect().TopLeft() - target->GetOrigin();
  // A mask smaller than the line image is ignored, because its rows are read by the image's row
  // numbers.
  const bool shadowed = m_shadowOn && line.shadowMask &&
                        line.shadowMask->GetWidth() >= line.image->GetWidth() &&
                        line.shadowMask->GetHeight() >= line.image->GetHeight();
  CImNav8 shadowNav(shadowed ? line.shadowMask.get() : nullptr);
  const bool masked = m_mask && m_mask->HasPixels();
  CImNav8 maskNav(masked ? m_mask.get() : nullptr);

  // Where this line's rows are selected: [from, to) in widget x.
  int from = 0;
  // Equal bounds mean that nothing on this line is selected.
  int to = 0;
  if (selectionShown) {
    // The caret may lie before or after the anchor; the ends are put in text order first.
    const bool caretFirst = CaretToIndex(m_caret) < CaretToIndex(m_anchor);
    const SRichCaret first = caretFirst ? m_caret : m_anchor;
    const SRichCaret last = caretFirst ? m_anchor : m_caret;
    const auto xOf = [&](SRichCaret end) {
      // Each end has places measured for its own line, so the column must be looked up in the
      // matching array.
      const tCArray<int>& xs = end == m_caret ? m_caretXs : m_anchorXs;
      return xs.GetCount() ? xs[std::clamp(end.column, 0, xs.GetCount() - 1)] : 0;
    };
    // Lines between the two ends are selected across the full width, the first from its end's
    // place to the right edge, the last from the left edge to its place.
    if (index > first.line && index < last.line) {
      to = GetWidth();
    } else if (index == first.line && index == last.line) {
      from = xOf(first);
      to = xOf(last);
    } else if (index == first.line) {
      from = xOf(first);
      to = GetWidth();
    } else if (index == last.line) {
      to = xOf(last);
    }
  }
  const PixelARGB background = GetColour();
  // Selected text is XORed with this, so black text (0) takes exactly the complement of the
  // selection colour: on 0x0000FF it becomes 0xFFFF00.
  const PixelARGB complement = ~selectionBack & 0x00FFFFFFu;
  for (int y = 0; y < out.GetHeight(); ++y) {
    const int wy = origin.y + y;
    const int ly = wy - top;
    if (ly < 0 || ly >= in.GetHeight()) continue;
    const PixelARGB* source = in.GetRow(ly);
    const uint8_t* shadowRow = shadowed ? shadowNav.GetRow(ly) : nullptr;
    PixelARGB* row = out.GetRow(y);
    for (int x = 0; x < out.GetWidth(); ++x) {
      const int wx = origin.x + x;
      // Right of the line image there is no text, and the pixel counts as transparent.
      PixelARGB t = wx < in.GetWidth() ? source[wx] : 0;
      if (shadowRow)
        t = Over(t, WithAlpha(shadow, ScaleBy(AlphaOf(shadow), shadowRow[wx])));
      PixelARGB pixel;
      if (wx >= from && wx < to)
        pixel = Over(WithAlpha((t ^ complement) & 0x00FFFFFFu, AlphaOf(t)), selectionBack);
      else
        pixel = Over(t, background);
      if (masked) {
        const bool inside = wx < m_mask->GetWidth() && wy < m_mask->GetHeight();
        // Pixels outside the mask get zero alpha.
        const uint32_t m = inside ? maskNav.GetRow(wy)[wx] : 0;
        pixel = WithAlpha(pixel, ScaleBy(AlphaOf(pixel), m));
      }
      CurrentPlotPixel(&row[x], pixel);
    }
  }
}

int CRichTextWidget::OnDraw(const tCRect& area, CImage* target, int opacity) {
  if (opacity == 0 || !target) return kResultSuccess;
  // Must come before the lines are drawn, since they read the masks as they are.
  if (const int result = RebuildShadows()) return result;
  tCRect rect = area;
  if (m_mask && m_mask->HasPixels()) rect = IntersectRects(rect, m_mask->GetBounds());
  if (rect.right <= rect.left || rect.bottom <= rect.top) return kResultSuccess;

  // An inactive widget keeps its selection but does not show it.
  const bool selectionShown = HasSelection() && IsActive();
  // The selection colour is mixed with the background once here, so a translucent one tints the
  // background.
  const PixelARGB selectionBack = Over(m_selectionColour, GetColour());
  // The same rounding as ScaleBy: an opacity of 127 on an opaque colour gives 128 * 255 >> 8 =
  // 127.
  const PixelARGB shadow =
      WithAlpha(m_shadowColour,
                static_cast<uint32_t>(m_shadowOpacity + 1) * AlphaOf(m_shadowColour) >> 8);
  int below = rect.top;
  if (!m_lines.empty()) {
    const int firstLine = std::max(0, LineAtY(rect.top));
    const int lastLine = std::max(0, LineAtY(rect.bottom - 1));
    for (int line = firstLine; line <= lastLine; ++line)
      DrawLineRows(line, rect, target, selectionBack, shadow, selectionShown);
    // The first row under the text. With a content height of 100 scrolled by 20, the fill begins
    // at row 80.
    below = std::max(rect.top, GetContentHeight() - m_scrollOffset);
  }
  if (below < rect.bottom)
    if (const int result =
            FillBackground(tCRect(rect.left, below, rect.right, rect.bottom), target, opacity))
      return result;

  // Blink value 0 is the shown phase. A selection replaces the caret, even while the widget is
  // active.
  if (!HasSelection() && m_caretEnabled && m_caretBlinkValue == 0 && IsActive()) {
    tCRect caret = GetCaretRect();
    // Grown by one as in RestartCaretBlink and OnTick, so the painted caret fits the rectangle
    // they invalidate.
    ++caret.right;
    ++caret.bottom;
    caret = IntersectRects(caret, rect);
    if (caret.right > caret.left && caret.bottom > caret.top) {
      CImNav nav(target, &caret);
      for (int y = 0; y < nav.GetHeight(); ++y) {
        PixelARGB* row = nav.GetRow(y);
        // Inverts the colour and leaves the alpha. It works on finished pixels, so the caret comes
        // after lines and background.
        for (int x = 0; x < nav.GetWidth(); ++x) row[x] ^= 0x00FFFFFFu;
      }
    }
  }
  return kResultSuccess;
}
