// The text layer's editing widget on the canvas: box coordinates mapped to
// the view window through the layer, edits that drop an imported rendering
// and keep the snapshot, clicks and the blinking caret redrawn on the
// canvas.
#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/base/Result.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

namespace {

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3; a plain cast would pull points
// left of or above the origin toward it.
tCPoint RoundedPoint(tCPointF p) {
  return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

// A canvas that shows itself in a window; null otherwise.
CLayerCanvas* WindowCanvas() {
  CLayerCanvas* canvas = TextLayerCanvas();
  return canvas && canvas->GetWidget() ? canvas : nullptr;
}

}  // namespace

CTextLayer::CTextLayerRichTextWidget::CTextLayerRichTextWidget() {
  SetMargins(0.0f, 0.0f, 0.0f, 0.0f, 0);
  // The box takes the size of its text; its lines keep the custom bytes
  // that become the cells' shine and metal; no shadow is drawn into paint.
  SetAutoSize(1);
  SetKeepSecondImages(1, 0);
  SetShadowOn(0, 0);
  // The clipboard is outside data: no more than a layer's record may hold.
  SetPasteLimit(static_cast<size_t>(kMaxTextRtfBytes));
  Relayout();
}

CTextLayer::CTextLayerRichTextWidget::~CTextLayerRichTextWidget() = default;

void CTextLayer::CTextLayerRichTextWidget::WindowToLocalPoint(tCPoint& point) {
  if (owner) owner->WindowToBoxPoint(&point);
}

void CTextLayer::CTextLayerRichTextWidget::LocalToWindowPoint(tCPoint& point) {
  if (owner) owner->BoxToWindowPoint(&point);
}

// Corner by corner: under a rotation only the corners mean anything.
void CTextLayer::CTextLayerRichTextWidget::WindowToLocalRect(tCRect& rect) {
  tCPoint a = rect.TopLeft();
  tCPoint b = rect.BottomRight();
  WindowToLocalPoint(a);
  WindowToLocalPoint(b);
  // The corners are stored unsorted: after a half turn the mapped left lies to the right of the
  // mapped right, so a caller must not count on left <= right.
  rect = {a.x, a.y, b.x, b.y};
}

void CTextLayer::CTextLayerRichTextWidget::LocalToWindowRect(tCRect& rect) {
  tCPoint a = rect.TopLeft();
  tCPoint b = rect.BottomRight();
  LocalToWindowPoint(a);
  LocalToWindowPoint(b);
  rect = {a.x, a.y, b.x, b.y};
}

// The edit, caret and click overrides call this before the base class acts, so the imported
// rendering is gone even when the edit itself then fails.
void CTextLayer::CTextLayerRichTextWidget::Discard() {
  if (owner) owner->DiscardRendering();
}

int CTextLayer::CTextLayerRichTextWidget::SetRichText(const CRichText& source, int present) {
  if (source.text.GetLength() > 0) return CRichTextWidget::SetRichText(source, present);
  // An empty text is set without presenting, because its style and layout are only settled by the
  // two calls below; presenting here would show the state before them.
  if (const int result = CRichTextWidget::SetRichText(source, 0)) return result;
  KeepStyleOfEmptyText();
  const int result = Relayout();
  if (present) Present();
  return result;
}

int CTextLayer::CTextLayerRichTextWidget::DeleteSelection(int wholeWhenEmpty, int present) {
  Discard();
  return CRichTextWidget::DeleteSelection(wholeWhenEmpty, present);
}

int CTextLayer::CTextLayerRichTextWidget::InsertText(const tChar* string, int present) {
  Discard();
  return CRichTextWidget::InsertText(string, present);
}

// The snapshot stays the text as editing began, whatever is pasted or
// typed over a selection: undo and Escape go back to it.
int CTextLayer::CTextLayerRichTextWidget::Paste() {
  Discard();
  return CRichTextWidget::Paste();
}

int CTextLayer::CTextLayerRichTextWidget::CanPaste() {
  return editing && CRichText::CanPaste() ? 1 : 0;
}

int CTextLayer::CTextLayerRichTextWidget::InsertChar(int character) {
  Discard();
  return CRichTextWidget::InsertChar(character);
}

int CTextLayer::CTextLayerRichTextWidget::DeleteChar(int backward) {
  Discard();
  return CRichTextWidget::DeleteChar(backward);
}

int CTextLayer::CTextLayerRichTextWidget::MoveCaret(int key) {
  Discard();
  return CRichTextWidget::MoveCaret(key);
}

// Zero leaves the track running and only sets the value to 50, until a sampled tick finds another.
// Either way the caret's present place is redrawn, so callers use 0 before moving the caret, to
// refresh the old place, and 1 afterwards for the new one. While batchFlag is set nothing is
// redrawn.
int CTextLayer::CTextLayerRichTextWidget::RestartCaretBlink(int restart, int) {
  if (restart) {
    m_blinkTrack.Restart();
    m_caretBlinkValue = 0;
  } else {
    m_caretBlinkValue = 50;
  }
  if (owner && !batchFlag) {
    const tCRect caret = GetCaretRect();
    owner->RedrawCaretChange(caret, caret);
  }
  return kResultSuccess;
}

int CTextLayer::CTextLayerRichTextWidget::OnTick() {
  if (!editing) return kResultSuccess;
  // A blinking caret wants every tick, also while nothing else moves.
  TickDemand().RequestTick();
  // The track is sampled on one tick in sixteen (counts 0, 16, 32), and an unchanged value ends
  // the work before any redraw.
  if ((m_tickCount++ & 15) != 0) return kResultSuccess;
  int value = 0;
  if (m_blinkTrack.GetDuration() > 0)
    value = static_cast<int>(m_blinkTrack.IsRunning() ? m_blinkTrack.GetValue()
                                                      : m_blinkTrack.GetEnd());
  if (value == m_caretBlinkValue) return kResultSuccess;
  m_caretBlinkValue = value;
  if (owner) {
    const tCRect caret = GetCaretRect();
    owner->RedrawCaretChange(caret, caret);
  }
  return kResultSuccess;
}

tCRect CTextLayer::CTextLayerRichTextWidget::LineBand(int a, int b) const {
  const int first = std::min(a, b);
  const int last = std::max(a, b);
  return {0, GetLineTop(first), GetWidth(), GetLineBottom(last) + 1};
}

tCRect CTextLayer::CTextLayerRichTextWidget::SelectionOrCaretRect() const {
  return HasSelection() ? LineBand(m_caret.line, m_anchor.line) : GetCaretRect();
}

// A word is a run of characters above 0x20, so punctuation belongs to it. In "ab cd" with the
// caret at column 4, start walks back to 3 and end forward to 5, leaving the anchor at 3 and the
// caret at 5. Between two blanks both stay put and the selection is empty.
int CTextLayer::CTextLayerRichTextWidget::SelectWordAtCaret() {
  const tChar* text = GetLineText(m_caret.line);
  const int length = GetLineLength(m_caret.line);
  int start = std::min(m_caret.column, length);
  int end = start;
  while (start > 0 && text && text[start - 1] > 0x20) --start;
  while (end < length && text && text[end] > 0x20) ++end;
  m_caret.column = end;
  m_anchor = {start, m_caret.line};
  return UpdateCaretPositions();
}

void CTextLayer::CTextLayerRichTextWidget::RootToLocalPoint(tCPoint& point) {
  CLayerCanvas* canvas = WindowCanvas();
  if (!owner || !canvas) return;
  canvas->GetWidget()->RootToLocalPoint(point);
  owner->WindowToBoxPoint(&point);
}

// While the button stays down and no further click waits, the caret
// follows the pointer; the application runs a tick in every pass.
int CTextLayer::CTextLayerRichTextWidget::DragSelectOnCanvas(CAppBase* app) {
  if (!app) return kResultSuccess;
  tCPoint last;
  app->GetCursorPos(last);
  RootToLocalPoint(last);
  while (app->IsLeftButtonHeld() == 1 && !app->HasPendingClick()) {
    tCPoint now;
    app->GetCursorPos(now);
    RootToLocalPoint(now);
    // The comparison is made in box coordinates, so a pointer that rests, or moves by less than
    // one box unit, costs no layout or redraw.
    if (now != last) {
      RestartCaretBlink(0, 0);
      const int oldLine = m_caret.line;
      m_caret.line = std::max(0, LineAtY(now.y));
      SetCaretColumnFromX(now.x);
      if (const int result = UpdateCaretPositions()) return result;
      const tCRect band = LineBand(oldLine, m_caret.line);
      if (owner) owner->RedrawCaretChange(band, band);
      RestartCaretBlink(1, 1);
      last = now;
    }
    app->RunTickNow();
  }
  return kResultSuccess;
}

int CTextLayer::CTextLayerRichTextWidget::OnLeftDown(CWidget** handled, tCPoint point) {
  if (!owner) return kResultSuccess;
  // The click is claimed before the check for lines, so a text without lines still takes it.
  if (handled) *handled = this;
  if (GetLineCount() == 0) return kResultSuccess;
  Discard();
  CAppBase* app = GetApp();
  const bool shift = app && app->IsKeyDown(0x10);
  // Taken before the caret moves; afterwards the area of the old selection could no longer be
  // worked out for the redraw.
  const tCRect oldRect = SelectionOrCaretRect();
  const bool hadSelection = HasSelection();

  const int line = std::max(0, LineAtY(point.y));
  const uint32_t elapsed = m_clickTimer.GetElapsedMilliseconds();
  RestartCaretBlink(0, 0);
  m_caret.line = line;
  SetCaretColumnFromX(point.x);
  // Quick clicks on one spot count 0, 1, 2, 3 and then 0 again: caret, word, line, whole text. A
  // pause or another line starts over at 0, while another column of the same line leaves the count
  // as it is.
  if (elapsed >= static_cast<uint32_t>(m_multiClickTime) || line != m_lastClickLine)
    m_clickCount = 0;
  else if (m_caret.column == m_lastClickColumn)
    m_clickCount = (m_clickCount + 1) % 4;
  m_clickTimer.Start();
  // Kept before a word or line selection moves the caret to its end, so that the next click is
  // compared with the clicked column and not with the caret.
  m_lastClickColumn = m_caret.column;
  m_lastClickLine = line;

  tCRect redrawn;
  switch (m_clickCount) {
    case 0: {
      // With shift the anchor stays, and the selection stretches from it to the clicked place.
      if (!shift) m_anchor = m_caret;
      if (const int result = UpdateCaretPositions()) return result;
      // A plain click with no earlier selection needs no band here: the two RestartCaretBlink
      // calls redraw the old and the new caret.
      if (shift || hadSelection) owner->RedrawCaretChange(oldRect, SelectionOrCaretRect());
      if (const int result = DragSelectOnCanvas(app)) return result;
      break;
    }
    case 1:
      if (const int result = SelectWordAtCaret()) return result;
      redrawn = LineBand(line, line);
      owner->RedrawCaretChange(redrawn, redrawn);
      break;
    case 2:
      m_caret.column = LastColumn(line);
      m_anchor = {0, line};
      if (const int result = UpdateCaretPositions()) return result;
      redrawn = LineBand(line, line);
      owner->RedrawCaretChange(redrawn, redrawn);
      break;
    default:
      m_anchor = {0, 0};
      m_caret = {LastColumn(GetLineCount() - 1), GetLineCount() - 1};
      if (const int result = UpdateCaretPositions()) return result;
      redrawn = {0, 0, GetWidth(), GetHeight()};
      owner->RedrawCaretChange(redrawn, redrawn);
      break;
  }
  return RestartCaretBlink(1, 1);
}

// Moves the placement along with the alignment. For a box 200 wide, left to centre gives dx = (0 -
// 1) * 200 / 2 = -100, and right to left gives +200. Codes other than 1, 2 and 4 count as left.
int CTextLayer::CTextLayerRichTextWidget::SetAlignmentKeepingAnchor(const int* alignment,
                                                                    int present) {
  if (!alignment) return kResultSuccess;
  int current = 0;
  GetAlignmentAll(current);
  const int requested = *alignment;
  if (current == requested) return kResultSuccess;
  SetAlignmentAll(requested, 0);
  // The anchor: 0 the left edge, 1 the centre, 2 the right edge.
  const auto Anchor = [](int code) { return code == 1 ? 1 : (code == 2 || code == 4) ? 2 : 0; };
  const float w = static_cast<float>(GetWidth());
  const float dx = (Anchor(current) - Anchor(requested)) * w / 2.0f;
  // dx runs along the box's own width, so it is turned the same way as in BoxToWindow before it
  // joins the placement, which is in canvas coordinates.
  placement = placement + RotateBy({dx, 0.0f}, -kTurnToRadians * rotation);
  if (present) Present();
  return kResultSuccess;
}

// The box turns about its middle: at rotation 0 the corner (0, 0) of a 200 by 100 box becomes
// (-100, -50) before the placement is added. Without a canvas window the point stays unchanged.
void CTextLayer::BoxToWindow(tCPointF* point) const {
  CLayerCanvas* canvas = WindowCanvas();
  if (!point || !canvas) return;
  const tCPointF half(static_cast<float>(m_widget.GetWidth() / 2),
                      static_cast<float>(m_widget.GetHeight() / 2));
  const tCPointF p = RotateBy(*point - half, -kTurnToRadians * m_widget.rotation);
  *point = canvas->CanvasToWindow(p + m_widget.placement + Centre(true));
}

// Undoes BoxToWindow in reverse order: window to canvas, placement off, turn back, middle added.
// Both must use the same halved size, or points would shift on a round trip.
void CTextLayer::WindowToBox(tCPointF* point) const {
  CLayerCanvas* canvas = WindowCanvas();
  if (!point || !canvas) return;
  const tCPointF half(static_cast<float>(m_widget.GetWidth() / 2),
                      static_cast<float>(m_widget.GetHeight() / 2));
  const tCPointF p = canvas->WindowToCanvas(*point) - (m_widget.placement + Centre(false));
  *point = RotateBy(p, kTurnToRadians * m_widget.rotation) + half;
}

void CTextLayer::BoxToWindowPoint(tCPoint* point) const {
  if (!point) return;
  tCPointF p(static_cast<float>(point->x), static_cast<float>(point->y));
  BoxToWindow(&p);
  *point = RoundedPoint(p);
}

void CTextLayer::WindowToBoxPoint(tCPoint* point) const {
  if (!point) return;
  tCPointF p(static_cast<float>(point->x), static_cast<float>(point->y));
  WindowToBox(&p);
  *point = RoundedPoint(p);
}

// The test is made in box coordinates, so a rotated text is hit along its own edges. The margin of
// 12 is in box units: a box 100 wide takes x from -12 to 112. An empty text is never hit.
int CTextLayer::HitTestText(tCPoint point) const {
  const tChar* text = m_widget.GetText();
  if (!text || text[0] == 0) return 0;
  WindowToBoxPoint(&point);
  return point.x >= -12 && point.y >= -12 && point.x <= m_widget.GetWidth() + 12 &&
                 point.y <= m_widget.GetHeight() + 12
             ? 1
             : 0;
}

int CTextLayer::RedrawCaretChange(const tCRect& oldRect, const tCRect& newRect) const {
  const auto OnCanvas = [this](const tCRect& box) {
    const tCRectF r(static_cast<float>(box.left), static_cast<float>(box.top),
                    static_cast<float>(box.right), static_cast<float>(box.bottom));
    // Growing by one canvas unit before rounding keeps edges that fall between pixels inside the
    // redrawn area.
    return RoundedRect(InflatedRect(MapBoxRectToCanvas(r), 1.0f));
  };
  const tCRect before = OnCanvas(oldRect);
  const tCRect after = OnCanvas(newRect);
  RedrawCanvasRect(before, 0);
  // Callers often pass one rectangle twice, which is then redrawn once.
  if (after != before) RedrawCanvasRect(after, 0);
  RedrawCanvasRect({}, 1);
  return kResultSuccess;
}

void CTextLayer::DiscardRendering() {
  m_keptPsdBlock = SKeptPsdBlock();
  // With no rendering left the call ends here, so it can run on every key and click;
  // m_clearOldPaint is set only when a rendering is really dropped.
  if (!m_importedRendering) return;
  m_importedRendering.reset();
  m_clearOldPaint = 1;
}

int CTextLayer::TickCaret() { return m_widget.OnTick(); }
