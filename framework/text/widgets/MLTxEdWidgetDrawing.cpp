// The multi-line field's caret places, its blinking caret and its drawing:
// lines from the table's content image over flat line colours, the
// selection in the selection colour with its text recoloured, and the
// caret by inverting pixels.
#include <algorithm>

#include "framework/app/TickDemand.h"
#include "framework/base/Result.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/text/widgets/MLTxEdWidget.h"
#include "framework/text/widgets/TablePixels.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/PlotPixel.h"

int CMLTxEdWidget::EffectiveJustification(int line) const {
  auto& self = const_cast<CMLTxEdWidget&>(*this);
  const int justification = self.TextStyle().GetJustification();
  if (justification != CTextRenderer::kJustified) return justification;
  const bool last = line >= LastLine();
  const bool endsParagraph = !last && m_text.GetText()[LineStart(line + 1) - 1] == 13;
  return last || endsParagraph ? CTextRenderer::kLeft : justification;
}

int CMLTxEdWidget::MeasureLine(int line, tCArray<int>& positions) {
  const int n = ColumnCount(line);
  // One position for each caret place, the one behind the last column included. An empty last
  // line, starting at the text's length, has just the 0.
  if (positions.SetSize(n + 1)) return kResultOutOfMemory;
  positions[0] = 0;
  if (LineStart(line) >= m_text.GetLength()) {
    if (positions.SetSize(1)) return kResultOutOfMemory;
    return kResultSuccess;
  }
  const tCString text = LineTextWithEnd(line);
  tCArray<int> measured;
  if (measured.SetSize(text.GetLength() + 1)) return kResultOutOfMemory;
  CTextRenderer& style = TextStyle();
  const int justification = style.GetJustification();
  // The renderer is shared with drawing, so its own justification is put back before the result is
  // looked at. The string and the scratch width are those DrawCell draws with, which keeps the
  // measured places on the drawn characters when a line is justified.
  style.SetJustification(EffectiveJustification(line));
  const CImage* scratch = TextScratch(0);
  const int result = style.GetCharPositions(text, measured.GetData(), scratch ? scratch->GetWidth() : 0);
  style.SetJustification(justification);
  if (result) return result;
  // The ending unit was measured too but is no caret place: "ab\r" gives 4 positions, of which the
  // first 3 are kept.
  for (int k = 0; k <= n; ++k) positions[k] = measured[k];
  return kResultSuccess;
}

int CMLTxEdWidget::UpdateCaretMetrics() {
  if (LineCount() == 0) {
    m_caret[0] = m_caret[1] = m_anchor[0] = m_anchor[1] = 0;
    if (m_caretX.SetSize(1) || m_anchorX.SetSize(1)) return kResultOutOfMemory;
    m_caretX[0] = m_anchorX[0] = 0;
    return kResultSuccess;
  }
  // The line is brought into range before the column, whose limit depends on it. This has to run
  // after each change of rows or caret, since GetCaretRect and OnDraw read the arrays filled here.
  m_caret[1] = std::clamp(m_caret[1], 0, LastLine());
  m_caret[0] = WholeCharacterColumn(std::clamp(m_caret[0], 0, ColumnCount(m_caret[1])), m_caret[1]);
  if (m_text.IsEmpty()) std::copy_n(m_caret, 2, m_anchor);
  if (const int result = MeasureLine(m_caret[1], m_caretX)) return result;
  m_anchor[1] = std::clamp(m_anchor[1], 0, LastLine());
  m_anchor[0] =
      WholeCharacterColumn(std::clamp(m_anchor[0], 0, ColumnCount(m_anchor[1])), m_anchor[1]);
  if (m_anchor[1] == m_caret[1]) {
    if (m_anchorX.SetSize(m_caretX.GetCount())) return kResultOutOfMemory;
    std::copy_n(m_caretX.GetData(), m_caretX.GetCount(), m_anchorX.GetData());
    return kResultSuccess;
  }
  return MeasureLine(m_anchor[1], m_anchorX);
}

int CMLTxEdWidget::GetLineIndent(int line) {
  if (GetColumnAlignment(0) == 0 || line < 0 || line >= LineCount() || m_text.IsEmpty()) return 0;
  // With a width of 200, a padding of 4 and a text 100 wide, 200 - 8 - 100 = 92 is free; alignment
  // 2 puts 46 of it before the text, another nonzero alignment all 92.
  const int free = GetWidth() - 2 * GetCellPadding() - TextStyle().GetTextWidth(GetLineText(line));
  return GetColumnAlignment(0) == 2 ? free / 2 : free;
}

tCRect CMLTxEdWidget::GetCaretRect() const {
  auto& self = const_cast<CMLTxEdWidget&>(*this);
  const int c = m_caret[0];
  // The two pixels of the caret straddle the boundary between characters, hence the 1 taken off,
  // except at column 0. With positions 0, 8 and 15, column 2 gives 14. A column the array doesn't
  // reach falls back to 0.
  const int stop = m_caretX.GetCount() && c != 0 && c < m_caretX.GetCount() ? m_caretX[c] - 1 : 0;
  const int x = self.GetLineIndent(m_caret[1]) + stop + GetCellPadding();
  const int top = RowTop(m_caret[1]);
  return {x, top, x + 2, top + GetRowHeight() - 1};
}

int CMLTxEdWidget::ShowCaret(int restart, int present) {
  // A restart leaves the phase alone until OnTick reads the track; otherwise the caret is switched
  // on at once.
  if (restart)
    m_blinkTrack.Restart();
  else
    m_blinkPhase = 0;
  InvalidateRectInFrame(GetCaretRect(), present);
  return kResultSuccess;
}

int CMLTxEdWidget::RestartCaretBlink() {
  m_blinkTrack.Restart();
  m_blinkPhase = 0;
  Invalidate(1);
  return kResultSuccess;
}

int CMLTxEdWidget::HideCaret(int present) {
  m_blinkPhase = 1;
  if (present) Invalidate(1);
  return kResultSuccess;
}

int CMLTxEdWidget::OnTick() {
  const auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
  if (!backdrop || backdrop->GetFocusedWidget() != this) return kResultSuccess;
  // A focused caret blinks: it wants every tick.
  TickDemand().RequestTick();
  // The blink is looked at on every 16th tick only.
  if (m_tickCounter++ % 16 != 0) return kResultSuccess;
  // The fraction is cut off, so 0.7 is phase 0, the only one OnDraw shows the caret in, and 1.3 is
  // phase 1. Repainting waits for a change of the whole number.
  const float value = m_blinkTrack.IsRunning() ? m_blinkTrack.GetValue() : m_blinkTrack.GetEnd();
  const int phase = static_cast<int>(value);
  if (phase != m_blinkPhase) {
    m_blinkPhase = phase;
    InvalidateRectInFrame(GetCaretRect(), 1);
  }
  return kResultSuccess;
}

int CMLTxEdWidget::DrawCell(int line, int column, const tCRect* clip) {
  const int left = ColumnLeft(column);
  const int top = RowTop(line);
  const tCRect frame{0, 0, GetWidth(), GetHeight()};
  const tCRect cell = IntersectRects({left, top, left + ShadowScratchWidth(column), top + GetRowHeight()},
                                     clip ? *clip : frame);
  CImage* scratch = TextScratch(column);
  if (RectIsEmptyOrInverted(cell) || !scratch) return kResultSuccess;
  CTextRenderer& style = GetRow(line)->selected ? SelectedTextStyle() : TextStyle();
  const int justification = style.GetJustification();
  const int effective = EffectiveJustification(line);
  const uint32_t colour = style.GetColour();
  // The plain mean of red, green and blue picks the light text setting: white gives 765 / 3 = 255
  // and sets it, black gives 0 and clears it.
  const int grey = static_cast<int>(((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF)) / 3;
  style.SetLightText(grey > 126 ? 1 : 0);
  style.SetJustification(effective);
  const int result = style.DrawText(LineTextWithEnd(line), scratch, 0);
  style.SetJustification(justification);
  if (result) return result;
  if (GetTextShadow()) return DrawCellShadow(column, cell, left, top);
  const int padding = GetCellPadding();
  // A padding of 5 shifts the copy by 5 for left text, by 2 for justification 2 and not at all for
  // the others. The shadow path above returns before this.
  const int x0 = effective == 0 ? padding : effective == 2 ? padding / 2 : 0;
  return CopyScratch(column, cell, left, top, x0);
}

namespace {

// The pixel laid over its background: inline over an opaque one, else
// through the plot operation in force.
void Compose(uint32_t* out, uint32_t background, uint32_t source) {
  if (background >> 24 == 0xFF) {
    *out = OverOpaque(background, source);
  } else {
    CurrentPlotPixel(out, background);
    CurrentPlotPixel(out, source);
  }
}

}  // namespace

int CMLTxEdWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  if (opacity == 0 || !target) return kResultSuccess;
  const uint32_t odd = BackgroundColour(GetColour(), opacity);
  const uint32_t even = BackgroundColour(GetRowColour(), opacity);
  const uint32_t selection = BackgroundColour(GetSelectionColour(), opacity);
  const uint32_t ink = ScaledAlpha(SelectedTextStyle().GetColour(), opacity);
  CImage& content = GetContentImage();
  const tCPoint origin = target->GetOrigin();
  // The area is in widget coordinates and clipped to both images, the target's bounds being moved
  // by its origin. The loops below index pixels without further checks and rely on it.
  const tCRect area = IntersectRects(IntersectRects(rect, content.GetBounds()),
                                     IntersectRects(rect + origin, target->GetBounds()) - origin);
  if (RectIsEmptyOrInverted(area)) return kResultSuccess;
  uint8_t* to = nullptr;
  uint8_t* from = nullptr;
  if (target->LockAllPixels(&to)) return kResultOutOfMemory;
  // Both images stay locked while pixels are copied, so a failure here must release the first.
  if (content.LockAllPixels(&from)) {
    target->UnlockAllPixels();
    return kResultOutOfMemory;
  }
  const bool selecting = HasSelection() && IsActive();
  // The selection's ends in text order: top (line, column, x array) first.
  const bool caretFirst = GetCaretIndex() < GetAnchorIndex();
  // The caret may stand before or behind the anchor. Each end takes its own position array along,
  // as the two were measured on different lines.
  const int* first = caretFirst ? m_caret : m_anchor;
  const int* last = caretFirst ? m_anchor : m_caret;
  const tCArray<int>& firstX = caretFirst ? m_caretX : m_anchorX;
  const tCArray<int>& lastX = caretFirst ? m_anchorX : m_caretX;
  const auto at = [](const tCArray<int>& x, int column) {
    return x.GetCount() ? x[std::clamp(column, 0, x.GetCount() - 1)] : 0;
  };
  const int rowHeight = GetRowHeight();
  for (int y = area.top; y < area.bottom; ++y) {
    const int line = (y + GetScrollY()) / rowHeight;
    const uint32_t background = line % 2 ? odd : even;
    // Selected from x0 up to x1 (widget x).
    int x0 = 0;
    int x1 = 0;
    if (selecting && line >= first[1] && line <= last[1]) {
      const int indent = GetLineIndent(line) + GetCellPadding();
      x0 = line == first[1] ? indent + at(firstX, first[0]) : 0;
      x1 = line == last[1] ? indent + at(lastX, last[0]) : GetWidth();
    }
    uint32_t* out = PixelRow(to, *target, y + origin.y) + origin.x;
    const uint32_t* in = PixelRow(from, content, y);
    for (int x = area.left; x < area.right; ++x) {
      if (x >= x0 && x < x1) {
        // Only the alpha of the drawn text is used, as coverage for the ink. An opaque ink gets
        // 0xFF at coverage 255, 0x7F at 127 and 0 at 0; 24 bits times at most 256 still fit into
        // 32.
        const uint32_t recoloured =
            (ink & 0x00FFFFFFu) | ((((ink >> 8) * ((in[x] >> 24) + 1)) >> 24) << 24);
        Compose(&out[x], selection, recoloured);
      } else {
        Compose(&out[x], background, ScaledAlpha(in[x], opacity));
      }
    }
  }
  content.UnlockAllPixels();
  // The caret inverts its pixels, only in a field holding the focus.
  const auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop());
  const bool focused = backdrop && backdrop->GetFocusedWidget() == this;
  if (!HasSelection() && m_caretEnabled && m_blinkPhase == 0 && IsActive() && focused) {
    // Inverting twice would give the old pixels back, so only those freshly painted above may be
    // touched. The mask leaves alpha alone: 0xFFFFFFFF becomes 0xFF000000.
    const tCRect caret = IntersectRects(GetCaretRect(), area);
    for (int y = caret.top; y < caret.bottom; ++y) {
      uint32_t* out = PixelRow(to, *target, y + origin.y) + origin.x;
      for (int x = caret.left; x < caret.right; ++x) out[x] ^= 0x00FFFFFFu;
    }
  }
  target->UnlockAllPixels();
  return kResultSuccess;
}
