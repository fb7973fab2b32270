// The rich-text widget's text, line queries, scrolling and notifications.
#include "framework/text/widgets/RichTextWidget.h"

#include <algorithm>
#include <cmath>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"

namespace {

// Replaces and lays out the text, answers questions about its lines and keeps the scroll offset in
// range. Changed text goes through Relayout, which carries caret and anchor across the new
// wrapping. Line records in m_lines hold content coordinates, and taking m_scrollOffset off them
// gives widget coordinates. Scrolling by fraction, range, wheel or line ends in SetScrollOffset,
// which clamps the offset, invalidates the widget and tells the listener.
constexpr WidgetEventMask kRichTextEvents = 381;

}  // namespace

CRichTextWidget::CRichTextWidget()
    : m_blinkTrack(0.0f, 100.0f, 500.0f, 2.0f, CTimeTrack::kBackAndForth, 1) {
  StoreColour(0x00FFFFFFu);
  m_pendingFont.firstAttribute = -1;
  m_pendingFont.secondAttribute = -1;
  EnableEvents(kRichTextEvents, 0);
}

CRichTextWidget::~CRichTextWidget() = default;

// Takes ownership of the mask; the one held before is deleted, and null leaves none.
void CRichTextWidget::SetMask(CImage8* mask) { m_mask.reset(mask); }

// Caret and anchor return to the start because their old places may not exist in the new text.
// With no width yet and no auto-size there is nothing to wrap to, so layout waits for
// OnSizeChanged.
int CRichTextWidget::SetRichText(const CRichText& source, int present) {
  if (const int result = RestartCaretBlink(0, 0)) return result;
  if (const int result = m_text.AssignContent(source)) return result;
  m_caret = m_anchor = {};
  int result = kResultSuccess;
  if (GetWidth() > 0 || m_autoSize) result = Relayout();
  if (present) Present();
  return result;
}

int CRichTextWidget::SetPlainText(const tCString& text, int present) {
  if (const int result = RestartCaretBlink(0, 0)) return result;
  m_text.Clear();
  if (const int result = m_text.AppendText(text)) return result;
  m_caret = m_anchor = {};
  int result = kResultSuccess;
  if (GetWidth() > 0 || m_autoSize) result = Relayout();
  if (present) Present();
  return result;
}

int CRichTextWidget::ScaleFontSizes(float factor, int present) {
  if (const int result = RestartCaretBlink(0, 0)) return result;
  if (const int result = m_text.ScaleFontSizes(factor)) return result;
  int result = kResultSuccess;
  if (GetWidth() > 0 || m_autoSize) result = Relayout();
  if (present) Present();
  return result;
}

int CRichTextWidget::SetKeepSecondImages(int on, int present) {
  // Reduced to 0 or 1, so that another non-zero value equals a flag already set and costs no
  // layout.
  on = on ? 1 : 0;
  if (on != m_keepSecondImages) {
    m_keepSecondImages = on;
    if (const int result = RelayoutFromTop()) return result;
  }
  if (present) Present();
  return kResultSuccess;
}

// Unlike Relayout, this keeps caret and anchor as line and column. They stand at zero during the
// layout so that it begins at the first line, and are put back before the result is checked, so a
// failed layout leaves them unchanged.
int CRichTextWidget::RelayoutFromTop() {
  const SRichCaret caret = m_caret;
  const SRichCaret anchor = m_anchor;
  m_caret = m_anchor = {};
  const int result = LayoutLines();
  m_caret = caret;
  m_anchor = anchor;
  if (result) return result;
  if (const int updated = UpdateCaretPositions()) return updated;
  ScrollLineIntoView(m_caret.line, 0);
  return kResultSuccess;
}

int CRichTextWidget::SetMargins(float left, float top, float right, float bottom, int repaint) {
  m_marginLeft = left;
  m_marginTop = top;
  m_marginRight = right;
  m_marginBottom = bottom;
  const int result = RelayoutFromTop();
  Invalidate(repaint);
  return result;
}

int CRichTextWidget::Relayout() {
  const int caret = CaretToIndex(m_caret);
  const int anchor = CaretToIndex(m_anchor);
  m_caret = m_anchor = {};
  if (const int result = LayoutLines()) return result;
  if (const int result = UpdateCaretPositions()) return result;
  m_anchor = IndexToCaret(anchor);
  m_caret = IndexToCaret(caret);
  if (const int result = UpdateCaretPositions()) return result;
  ScrollLineIntoView(m_caret.line, 0);
  return kResultSuccess;
}

int CRichTextWidget::OnSizeChanged() {
  const int caret = CaretToIndex(m_caret);
  const int anchor = CaretToIndex(m_anchor);
  if (const int result = Relayout()) return result;
  SetCaretIndex(caret, 0);
  SetCaretIndex(anchor, 1);
  ScrollLineIntoView(m_caret.line, 1);
  if (const int result = Notify(kLinesLaidOut, 0, 0)) return result;
  return Notify(kSizeChanged, 0, 0);
}

void CRichTextWidget::GetContentSize(int& width, int& height, int availableWidth) {
  const int horizontal = static_cast<int>(std::lround(m_marginLeft + m_marginRight));
  if (m_text.text.GetLength() > 0) {
    // The available width includes the margins: with 4 on each side and 200 available, the text is
    // measured at 192 and the 8 are added back.
    const tCPoint measured = m_renderer.MeasureText(m_text, availableWidth - horizontal);
    width = horizontal + measured.x;
    height = measured.y + static_cast<int>(std::lround(m_marginTop + m_marginBottom));
    return;
  }
  height = MeasureEmptyLineHeight(1);
  width = std::max(4, height / 10);
}

int CRichTextWidget::SizeToContent() {
  int width = 0;
  int height = 0;
  GetContentSize(width, height, 1000000);
  // Layout below must not size the widget again.
  const int autoSize = m_autoSize;
  m_autoSize = 0;
  if (GetWidth() != width || GetHeight() != height)
    if (const int result = SetSize(static_cast<float>(width), static_cast<float>(height), 0)) {
      m_autoSize = autoSize;
      return result;
    }
  const int result = LayoutLines();
  m_autoSize = autoSize;
  return result;
}

// Clamps the index, where GetLineTop and GetLineText answer 0 or null for one out of range. The
// pointer holds only until m_lines changes.
const RichTextLine* CRichTextWidget::GetLine(int index) const {
  if (m_lines.empty()) return nullptr;
  return &m_lines[static_cast<size_t>(std::clamp(index, 0, GetLineCount() - 1))];
}

int CRichTextWidget::GetLineTop(int line) const {
  if (line < 0 || line >= GetLineCount()) return 0;
  return m_lines[static_cast<size_t>(line)].top - m_scrollOffset;
}

int CRichTextWidget::GetLineBottom(int line) const {
  if (line < 0 || line >= GetLineCount()) return 0;
  const RichTextLine& record = m_lines[static_cast<size_t>(line)];
  return record.top + record.height - m_scrollOffset - 1;
}

const tChar* CRichTextWidget::GetLineText(int line) const {
  if (line < 0 || line >= GetLineCount()) return nullptr;
  const int first = m_lines[static_cast<size_t>(line)].firstChar;
  if (first >= m_text.text.GetLength()) return nullptr;
  // The text runs on past the line's end, so GetLineLength must be used with it.
  return m_text.text.GetBuffer() + first;
}

int CRichTextWidget::GetLineLength(int line) const {
  if (line < 0 || line >= GetLineCount()) return 0;
  const int first = m_lines[static_cast<size_t>(line)].firstChar;
  const int next = line + 1 < GetLineCount() ? m_lines[static_cast<size_t>(line) + 1].firstChar
                                             : m_text.text.GetLength();
  return std::max(0, next - first);
}

int CRichTextWidget::LineAtY(int y) const {
  if (y < -m_scrollOffset) return -1;
  for (int i = 0; i < GetLineCount(); ++i) {
    const RichTextLine& line = m_lines[static_cast<size_t>(i)];
    if (line.top + line.height > y + m_scrollOffset) return i;
  }
  return GetLineCount() - 1;
}

int CRichTextWidget::GetContentHeight() const {
  if (m_lines.empty()) return 0;
  return m_lines.back().top + m_lines.back().height;
}

int CRichTextWidget::IsLineVisible(int line) const {
  if (line < 0 || line >= GetLineCount()) return 0;
  const RichTextLine& record = m_lines[static_cast<size_t>(line)];
  const int top = record.top - m_scrollOffset;
  return top < GetHeight() && top > 1 - record.height;
}

int CRichTextWidget::Notify(uint32_t code, int a, int b) {
  return m_listener ? m_listener->OnRichTextNotify(code, this, a, b) : 0;
}

int CRichTextWidget::OnMessage(uint32_t code, tCCmdTarget*, int64_t, int) {
  switch (code) {
    case kCutRequest: return Cut();
    case kCopyRequest: return Copy();
    case kPasteRequest: return Paste();
    default: return 0;
  }
}

int CRichTextWidget::SetScrollOffset(int offset, int present) {
  // Content shorter than the view leaves 0 as the only offset. The listener gets the clamped
  // value; its non-zero answer skips Present but the new offset stays.
  const int most = std::max(0, GetContentHeight() - GetHeight());
  m_scrollOffset = std::clamp(offset, 0, most);
  Invalidate(0);
  if (const int result = Notify(kScrollChanged, m_scrollOffset, 0)) return result;
  if (present) Present();
  return kResultSuccess;
}

int CRichTextWidget::SetScrollFraction(float fraction, int present) {
  const int content = GetContentHeight();
  const int view = GetHeight();
  if (content <= view || !std::isfinite(fraction)) return SetScrollOffset(0, present);
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  return SetScrollOffset(static_cast<int>(std::lround(f * static_cast<float>(content - view))),
                         present);
}

// Only range[1], the position, is read. Equal max and min are caught before the division; position
// 25 with max 100 and min 0 gives 0.25.
int CRichTextWidget::SetScrollFromRange(int max, int min, const int range[2], int present) {
  if (GetContentHeight() <= GetHeight() || range[1] < 1 || max == min)
    return SetScrollOffset(0, present);
  const float f = static_cast<float>(range[1]) / static_cast<float>(max - min);
  return SetScrollFraction(std::clamp(f, 0.0f, 1.0f), present);
}

int CRichTextWidget::ScrollHome() {
  const int range[2] = {1, 0};
  return SetScrollFromRange(0, -1, range, 1);
}

int CRichTextWidget::ScrollHomeToo() {
  const int range[2] = {1, 0};
  return SetScrollFromRange(1, -1, range, 1);
}

float CRichTextWidget::GetScrollFraction() const {
  const int spare = GetContentHeight() - GetHeight();
  return spare > 0 ? static_cast<float>(m_scrollOffset) / static_cast<float>(spare) : 0.0f;
}

float CRichTextWidget::GetViewFraction() const {
  const int content = GetContentHeight();
  if (content <= 0) return 1.0f;
  return std::min(1.0f, static_cast<float>(GetHeight()) / static_cast<float>(content));
}

int CRichTextWidget::ScrollLineIntoView(int line, int present) {
  if (line < 0 || line >= GetLineCount()) return kResultBadParameter;
  const int content = GetContentHeight();
  const int view = GetHeight();
  if (content <= view) {
    if (m_scrollOffset != 0) return SetScrollOffset(0, present);
    if (present) Present();
    return kResultSuccess;
  }
  const RichTextLine& record = m_lines[static_cast<size_t>(line)];
  // Moves as little as needed: a line above the view goes to its top, one below to its bottom, and
  // a gap under the last line is closed. With view 200 and offset 100, a line from 290 to 310
  // gives 110.
  int offset = m_scrollOffset;
  if (record.top < offset)
    offset = record.top;
  else if (record.top + record.height - offset >= view)
    offset = record.top + record.height - view;
  else if (content - offset < view)
    offset = content - view;
  if (offset != m_scrollOffset) return SetScrollOffset(offset, present);
  if (present) Present();
  return kResultSuccess;
}

int CRichTextWidget::OnMouseWheel(CWidget** handled, int, int second, tCPoint) {
  if (auto* backdrop = dynamic_cast<CBackdrop*>(GetBackdrop())) {
    CWidget* under = backdrop->GetHoverWidget();
    // Another focusable widget under the pointer has first claim on the wheel, so handled is left
    // alone.
    if (under && under != this && under->IsFocusable()) return kResultSuccess;
  }
  // 24 pixels for each unit of m_wheelStep, so 96 at its initial 4; SetScrollOffset stops the move
  // at either end.
  const int step = 24 * m_wheelStep;
  *handled = this;
  return SetScrollOffset(second < 1 ? m_scrollOffset + step : m_scrollOffset - step, 1);
}
