// Caret stops, the blinking caret, the selection band and the sideways
// scrolling of the label that keeps the caret inside the field.
#include <cmath>

#include "framework/app/TickDemand.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/text/widgets/TextCharacters.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"

// Measures the label's text into m_caretStops, the x offsets of the caret positions, and derives
// the caret rectangle, the selection band and the sideways scroll from them. The stops have to be
// refreshed after a text change and before those methods index them; an empty text leaves the
// array empty, a case they test for. OnTick flips m_caretHidden and invalidates, while the pixels
// change in DrawCaretAndSelection, reached from Render or from Draw depending on IsOpaque.
int CTxEdWidget::UpdateCaretStops() {
  const tCString text = GetText();
  if (!GetImage() || text.IsEmpty()) {
    m_caret = m_anchor = 0;
    m_caretStops.RemoveAll();
    return kResultSuccess;
  }
  const int length = text.GetLength();
  // A caret behind the last character needs a stop too: "abc" takes four, for indices 0 to 3.
  if (m_caretStops.SetSize(length + 1)) return kResultOutOfMemory;
  if (const int result =
          GetLabel().GetRenderer().GetCharPositions(text, m_caretStops.GetData(), 0))
    return result;
  // After the text got shorter, both indices must fall back inside the stops: caret 5 in a text of
  // 3 becomes 3.
  if (m_caret > length) m_caret = length;
  if (m_anchor > length) m_anchor = length;
  return kResultSuccess;
}

namespace {

// The caret's and the selection's rows: the label's line centred on the
// field's image.
void CaretRows(float imageHeight, float lineHeight, int* top, int* bottom) {
  *top = static_cast<int>(std::lround((imageHeight - lineHeight) * 0.5f));
  *bottom = static_cast<int>(std::lround((lineHeight + imageHeight) * 0.5f));
}

}  // namespace

tCRect CTxEdWidget::GetCaretRect() const {
  auto& self = const_cast<CTxEdWidget&>(*this);
  int x0 = self.GetLabel().GetFrame().left;
  // The two-pixel caret straddles its stop: with the label at 2 and a stop of 30 it covers columns
  // 31 and 32. At index 0 it starts on the label's edge instead.
  if (m_caretStops.GetCount() && m_caret != 0) x0 += m_caretStops[m_caret] - 1;
  const float imageHeight = GetImage() ? static_cast<float>(GetImage()->GetHeight()) : 0.0f;
  tCRect rect{x0, 0, x0 + 2, 0};
  CaretRows(imageHeight, self.GetLabel().GetRenderer().GetLineHeight(), &rect.top, &rect.bottom);
  return rect;
}

tCRect CTxEdWidget::GetSelectionBand() const {
  tCRect band = GetCaretRect();
  auto& self = const_cast<CTxEdWidget&>(*this);
  const int left = self.GetLabel().GetFrame().left;
  const bool stops = m_caretStops.GetCount() > 0;
  band.left = left + (stops ? m_caretStops[SelectionStart()] : 0);
  band.right = left + (stops ? m_caretStops[SelectionEnd()] : 0);
  return band;
}

// Invalidates band and caret alike, as either may be on display. Callers use it before a change
// for the old area and after it for the new one.
int CTxEdWidget::ShowCaret(int restart) {
  if (restart) m_blinkTrack.Restart();
  InvalidateRectInFrame(GetSelectionBand(), 0);
  InvalidateRectInFrame(GetCaretRect(), restart);
  return kResultSuccess;
}

int CTxEdWidget::OnTick() {
  if (!GetParent() || !IsBackdropFocus()) return kResultSuccess;
  // A focused caret blinks: it wants every tick.
  TickDemand().RequestTick();
  const float value = m_blinkTrack.IsRunning() ? m_blinkTrack.GetValue() : m_blinkTrack.GetEnd();
  // Truncation makes the phase: 0.9 still gives 0, which shows the caret, and 1.0 gives 1, which
  // hides it.
  const int phase = static_cast<int>(value);
  if (phase != m_caretHidden) {
    m_caretHidden = phase;
    InvalidateRectInFrame(GetCaretRect(), 1);
  }
  return kResultSuccess;
}

void CTxEdWidget::SetLabelX(float x) {
  SWidgetAxis placement = GetLabel().GetAxis(kAxisX);
  // With these flags cleared, x is the label's plain left offset, as the sums in ScrollToCaret
  // expect.
  placement.centred = placement.fromFarEdge = placement.namesFarEdge = 0;
  placement.position = x;
  GetLabel().SetAxis(kAxisX, placement);
  GetLabel().UpdateLayout(0);
}

int CTxEdWidget::ScrollToCaret(int index) {
  const int count = m_caretStops.GetCount();
  if (count == 0) return kResultSuccess;
  const int c = m_caretStops[index];
  // The right edge of the whole character after the caret.
  const int next = NextCharacterIndex(GetText(), index);
  const int d = next < count ? m_caretStops[next] : c;
  const tCRect label = GetLabel().GetFrame();
  const int width = GetWidth();
  // Two pixels stay free at either side. In a field 100 wide, a right edge of 150 with the label
  // at 0 moves the label to -52, which puts that edge at 98.
  if (c + label.left < 2) {
    SetLabelX(static_cast<float>(2 - c));
  } else if (d + label.left > width - 2) {
    SetLabelX(static_cast<float>(width - d - 2));
  } else if (label.right - label.left > width) {
    // A label wider than the field must leave no gap: 150 wide in a field of 100, with its right
    // edge at 80, it moves to -50.
    if (label.right < width)
      SetLabelX(static_cast<float>(width - (label.right - label.left)));
    else if (label.left > 0)
      SetLabelX(2.0f);
  } else if (label.right - label.left < width) {
    ApplyJustificationModes(2.0f);
  }
  return kResultSuccess;
}

int CTxEdWidget::DrawCaretAndSelection(const tCRect& rect, CImage* target) {
  if (!target || !GetBackdrop()) return kResultSuccess;
  if (m_showOnlyWhenFocused && !IsBackdropFocus()) return kResultSuccess;
  tCRect area;
  // A selection shows steadily; the bare caret alone follows the blink phase.
  if (HasSelection())
    area = GetSelectionBand();
  else if (m_caretHidden == 0)
    area = GetCaretRect();
  else
    return kResultSuccess;
  area = IntersectRects(IntersectRects(RectToParent(area), rect), GetFrame());
  // Clipping to the image's bounds keeps the loop below inside the locked pixels.
  area = IntersectRects(area + target->GetOrigin(), target->GetBounds());
  if (RectIsEmptyOrInverted(area)) return kResultSuccess;
  uint8_t* pixels = nullptr;
  if (target->LockAllPixels(&pixels)) return kResultOutOfMemory;
  auto* rows = reinterpret_cast<uint32_t*>(pixels);
  const int pitch = target->GetPitchElements();
  // The mask spares the top byte: 0xFF102030 becomes 0xFFEFDFCF. A second pass over the same
  // pixels would restore them and erase the caret.
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) rows[y * pitch + x] ^= 0x00FFFFFFu;
  target->UnlockAllPixels();
  return kResultSuccess;
}

int CTxEdWidget::Render(const tCRect& rect, CImage* target, int opacity, tCRect& covered) {
  if (const int result = CTxImWidget::Render(rect, target, opacity, covered)) return result;
  // A see-through field shows its caret when it is drawn over what lies behind.
  return IsOpaque() ? DrawCaretAndSelection(rect, target) : kResultSuccess;
}

int CTxEdWidget::Draw(const tCRect& rect, CImage* target, int opacity) {
  if (const int result = CTxImWidget::Draw(rect, target, opacity)) return result;
  return IsOpaque() ? kResultSuccess : DrawCaretAndSelection(rect, target);
}
