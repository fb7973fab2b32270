/*
 * Lets the user write a speech-bubble note, size it and drag its tail to a band around the body,
 * then records it in the script on confirmation. Build makes the widgets and Refresh takes the
 * opening request, after which drags, keys and clicks arrive through handlers carrying the
 * editor's own pointer. The handle's two user values hold the tail's side and picture, and the
 * bar's first holds its corner; snapping, layout and recording all read that shared state. Size
 * changes go through ResizeTo, so that layout and tail follow the new size. Drags and the bar's
 * glide run nested loops, after which the widget pointers must be checked again.
 */
#include "ui/script/BubbleAnnotationEditor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/TimeStep.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/text/TextRenderer.h"
#include "framework/text/widgets/MLTxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/Clock.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "tools/base/StrokeCanvas.h"
#include "ui/kit/Button.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/AppString.h"
#include "ui/manager/BubbleAnnotationData.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr char16_t kBaseFont[] = u"TN3_BaseFont";
constexpr uint32_t kTextColour = 0xFF222222u;
constexpr int kJustified = 3;
// The body holds the text this far from its top and sides.
constexpr int kTextTop = 5;
constexpr int kTextSide = 10;

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(float v) { return static_cast<int>(std::lround(v)); }

tCPoint CursorPosition() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

tCPoint CentreOf(const CWidget* widget) {
  const tCRect& frame = widget->GetFrame();
  return {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
}

int WorkAreaHeight() {
  tCRect area;
  GetWorkArea(area, GetMainWindow());
  return area.Size().y;
}

CStrokeCanvas* Canvas() {
  CCanvasHighlightOverlayManager* highlight = GetApplicationCanvasHighlight();
  return highlight ? highlight->GetCanvas() : nullptr;
}

// Presents the whole backdrop the widget sits in, not just the widget; a null or detached widget
// is ignored.
void Present(CWidget* widget) {
  if (CWidget* root = widget ? widget->GetBackdrop() : nullptr) root->Present();
}

// The limit of the handle along a band: at most far - 80, at least 50.
int AlongBand(int value, int far) {
  // The lower limit is applied last and so wins when the band is too short for both: with far 300,
  // 260 becomes 220, but with far 120, 45 becomes 50 rather than 40.
  return std::max(std::min(value, far - CTN3BubbleAnnotationEditor::kHandleEnd),
                  CTN3BubbleAnnotationEditor::kBand);
}

CTN3BubbleAnnotationEditor* EditorOf(intptr_t data) {
  return reinterpret_cast<CTN3BubbleAnnotationEditor*>(data);
}

}  // namespace

// State of one drag, held on the stack of the function that runs the pointer loop and passed to
// its step as an integer, so it must not be kept beyond the loop. Start values stay fixed and each
// step measures from them, so clamped or refused steps add no drift. The grip and start width
// serve resizing; the start corner serves the tail.
struct CTN3BubbleAnnotationEditor::SDrag {
  CTN3BubbleAnnotationEditor* editor;
  CWidget* widget;
  tCPoint startCursor;
  tCPoint startTopLeft;
  tCPoint lastCursor;
  int gripId;
  int startWidth;
};

CTN3BubbleAnnotationEditor::CTN3BubbleAnnotationEditor() : CTN3Pane(kPaneId) {
  m_modal = 1;
  m_releaseAfterClose = 1;
  m_hasTitleBar = 0;
  m_hasFrameMenu = 0;
  m_hasCloseButton = 0;
  m_followsPanelScale = 0;
  m_followsPanelRotation = 0;
}

CTN3BubbleAnnotationEditor::~CTN3BubbleAnnotationEditor() { m_controls.Clear(); }

// Gives null once DestroyWidgets has dropped the content widget, which is why callers test the
// result even for widgets that Build found.
CWidget* CTN3BubbleAnnotationEditor::FindWidget(int id) const {
  return m_contentWidget ? m_contentWidget->FindChildById(id) : nullptr;
}

// Fails when the content, the bar or the text widget cannot be had. A missing body or handle is
// tolerated: m_text then stays null or the tail is not placed, and the other methods check for
// that.
int CTN3BubbleAnnotationEditor::Build(int64_t, int64_t) {
  if (m_frame) m_frame->SetKeyDownHandler(OnFrameKey, reinterpret_cast<intptr_t>(this));
  m_contentWidget = m_content ? m_content->FindChildById(kContentId) : nullptr;
  if (!m_contentWidget) return kResultCreateFailed;
  m_contentWidget->SetLeftDownHandler(OnBackgroundDrag, reinterpret_cast<intptr_t>(this));
  if (m_grip) m_grip->SetVisible(0, 0);
  m_bar = m_contentWidget->FindChildById(kBarId);
  if (!m_bar) return kResultCreateFailed;
  // The bar's corner is kept in its user value and must be set before the FitHeight below, since
  // LayOut reads it to place the bar.
  m_bar->SetUserValue(0, kBottomLeft);
  // Buttons, grips and handle that cannot be made are left out.
  m_controls.Bind<CTN3PushButton>(m_bar->FindChildById(kOkId), this, kOkString, kOkId);
  m_controls.Bind<CTN3PushButton>(m_bar->FindChildById(kCancelId), this, kCancelString, kCancelId);
  for (int grip : {kLeftGripId, kRightGripId})
    m_controls.Bind<CTN2Button>(FindWidget(grip), this, 0, grip);
  CWidget* handle = FindWidget(kHandleId);
  if (handle && !m_controls.Bind<CTN2Button>(handle, this, 0, kHandleId)) handle->SetVisible(0, 0);
  if (CWidget* body = FindWidget(kBodyId)) {
    // Owned here until AddChild succeeds, so an early return deletes the widget; afterwards the
    // body has it and m_text is a plain pointer.
    std::unique_ptr<CMLTxEdWidget> text(new (std::nothrow) CMLTxEdWidget());
    if (!text) return kResultCreateFailed;
    text->SetId(kTextId);
    text->SetKeyDownHandler(OnTextKey, reinterpret_cast<intptr_t>(this));
    text->EnableEvents(kEventKey | kEventDrag | kEventTick | kEventTimer, 0);
    CTextRenderer style;
    text->GetTextStyle(style);
    style.SetFaceName(tCString(kBaseFont));
    style.SetPixelSize(kFontPixels);
    style.SetColour(kTextColour);
    style.SetJustification(kJustified);
    text->SetTextStyle(style, 0);
    text->SetSelectedTextStyle(style, 0);
    text->SetRowHeight(kRowHeight, 0);
    text->SetCollapseOnFocusLoss(0);
    text->SetSize(static_cast<float>(body->GetWidth() - 2 * kTextSide),
                  static_cast<float>(kRowHeight), 0);
    text->SetPosition(static_cast<float>(kTextSide), static_cast<float>(kTextTop), 0);
    text->ScrollToTop(0);
    if (body->AddChild(text.get(), 0) != kResultSuccess) return kResultCreateFailed;
    m_text = text.release();
    CTN3ControlList::LetEventsThrough(m_text);
    m_text->SetVisible(1, 0);
  }
  if (handle) {
    // A point in the bottom band, 80 from the right edge. Snapping it also stores the bottom side
    // on the handle, which UpdateTail needs to choose the picture.
    tCPoint start(m_contentWidget->GetWidth() - kHandleEnd, m_contentWidget->GetHeight() - 25);
    if (SnapTailHandle(start) == 0) handle->SetPositionPoint(start, 0);
    UpdateTail(0, -1);
  }
  FitHeight(0);
  CTN3UIManager* ui = GetUIManager();
  ApplyTint(ui ? ui->GetInterfaceTint() : 0xFF000000u, 0);
  return kResultSuccess;
}

// The request points to two 32-bit words: whether the note pauses playback, and the recorder's
// mode when the editor was opened, which ResumeRecording compares later. A null request changes
// nothing.
int CTN3BubbleAnnotationEditor::Refresh(int, int, int64_t request, int64_t) {
  const auto* words = PointerOf<const int32_t>(request);
  if (!words) return kResultBadParameter;
  m_pausing = words[0];
  m_openingMode = words[1];
  CWidget* body = FindWidget(kBodyId);
  // The label is made once, however often a pausing request arrives. It has to exist before
  // FitHeight, because PaneHeightFor adds room for it only when m_pauseLabel is set.
  if (m_pausing && body && !m_pauseLabel) {
    std::unique_ptr<CWidget> label(CTxWidget::CreateFromResource(kPauseLabelId, nullptr, nullptr));
    if (label && body->AddChild(label.get(), 0) == kResultSuccess) {
      m_pauseLabel = label.release();
      m_pauseLabel->SetVisible(1, 0);
      m_controls.Bind<CTN2Button>(m_pauseLabel, this, 0, kPauseLabelId);
    }
    FitHeight(0);
  }
  if (m_text) {
    m_text->SetText(AppString(kDefaultTextString), 0);
    m_text->TakeFocus(1);
    m_text->SelectAll(0);
  }
  return kResultSuccess;
}

int CTN3BubbleAnnotationEditor::OnOpened() {
  if (m_text) m_text->TakeFocus(1);
  return 0;
}

// The controls go first, while the widgets they are bound to still exist. The pointers are nulled
// because a drag or glide may be further up the stack and tests them to learn that its widgets are
// gone.
int CTN3BubbleAnnotationEditor::DestroyWidgets() {
  m_controls.Clear();
  m_contentWidget = nullptr;
  m_bar = nullptr;
  m_text = nullptr;
  m_pauseLabel = nullptr;
  return CTN3Pane::DestroyWidgets();
}

// Tests which band the point lies in and moves it to the handle's place there. Corners and the
// middle are refused with a nonzero result, leaving point and side untouched; a point beyond an
// edge still counts as in that band. With a band of 50 and content of 400 by 300, (340, 280) is in
// the bottom band: x is limited to 320 and y becomes 300 - kHandleFar.
int CTN3BubbleAnnotationEditor::SnapToBand(tCPoint& point, tCPoint content, int& side) {
  const int w = content.x;
  const int h = content.y;
  // Rows level with the top and bottom bands are left out, so a point in a corner belongs to no
  // side.
  const bool alongSide = point.y >= kBand + 1 && point.y < h - kBand;
  int band = -1;
  if (point.x <= kBand - 1) {
    band = alongSide ? kLeft : -1;
  } else if (point.x > w - kBand) {
    band = alongSide ? kRight : -1;
  } else if (point.y <= kBand - 1) {
    band = point.x >= kBand + 1 && point.x < w - kBand ? kTop : -1;
  } else if (point.y > h - kBand) {
    band = point.x > kBand && point.x < w - kBand ? kBottom : -1;
  }
  // A pane this low has no room for a tail on its left or right, so those bands are refused;
  // KeepHandleValid moves an existing side tail to the bottom for the same limit.
  if ((band == kLeft || band == kRight) && h < kSideTailHeight) band = -1;
  if (band < 0) return kResultHandled;
  switch (band) {
    case kTop:
      point = {AlongBand(point.x, w), kHandleNear};
      break;
    case kLeft:
      point = {kHandleNear, AlongBand(point.y, h)};
      break;
    case kBottom:
      point = {AlongBand(point.x, w), h - kHandleFar};
      break;
    default:
      point = {w - kHandleFar, AlongBand(point.y, h)};
      break;
  }
  side = band;
  return kResultSuccess;
}

// Each side has two pictures, chosen by the half of the edge that holds the handle's centre; a is
// the content width. On top with width 400, a centre at x 150 gives 2 and one at 200 gives 3. On
// the left and right the upper half has the higher number, 1 and 5.
int CTN3BubbleAnnotationEditor::TailFrameFor(int side, tCPoint centre, int a, int h) {
  switch (side) {
    case kTop:
      return centre.x < a / 2 ? 2 : 3;
    case kLeft:
      return centre.y < h / 2 ? 1 : 0;
    case kBottom:
      return centre.x < a / 2 ? 6 : 7;
    default:
      return centre.y < h / 2 ? 5 : 4;
  }
}

tCPoint CTN3BubbleAnnotationEditor::TailCorner(int frame, tCPoint handleTopLeft, tCPoint centre,
                                               int a) {
  // In the first half of an edge (1, 2, 5, 6) the picture starts at the handle's centre; in the
  // second half it starts at the handle's own left or top. Frame 6 with the centre at (100, 270)
  // gives (100, 245).
  switch (frame) {
    case 0:
      return {25, handleTopLeft.y};
    case 1:
      return {25, centre.y};
    case 2:
      return {centre.x, 25};
    case 3:
      return {handleTopLeft.x, 25};
    case 4:
      return {a - kBand, handleTopLeft.y};
    case 5:
      return {a - kBand, centre.y};
    case 6:
      return {centre.x, centre.y - 25};
    default:
      return {handleTopLeft.x, centre.y - 25};
  }
}

// Moves the bar only when it shares the top or bottom edge with the tail. A narrow pane sends it
// to the left corner of the opposite edge; a wide one swaps it to the other corner of the same
// edge, and only if the tail is at the bar's corner.
int CTN3BubbleAnnotationEditor::NextBarCorner(int corner, int side, int frame, int parentWidth) {
  const bool wide = parentWidth > kWideBar;
  if (side == kTop && (corner == kTopLeft || corner == kTopRight)) {
    if (!wide) return kBottomLeft;
    // A tail picture is compared directly with a corner constant, so the two numberings must stay
    // in step: renumbering either one would stop the bar from making way.
    if (frame == corner) return corner == kTopLeft ? kTopRight : kTopLeft;
  }
  if (side == kBottom && (corner == kBottomLeft || corner == kBottomRight)) {
    if (!wide) return kTopLeft;
    if (frame == corner) return corner == kBottomLeft ? kBottomRight : kBottomLeft;
  }
  return corner;
}

// Corrects the point and stores the side on the handle, but does not move the handle: the caller
// does that, then calls UpdateTail. A refusal keeps the old side.
int CTN3BubbleAnnotationEditor::SnapTailHandle(tCPoint& point) {
  CWidget* handle = FindWidget(kHandleId);
  if (!handle) return kResultHandled;
  int side = kBottom;
  const tCPoint content(m_contentWidget->GetWidth(), m_contentWidget->GetHeight());
  if (const int refused = SnapToBand(point, content, side)) return refused;
  handle->SetUserValue(0, side);
  return kResultSuccess;
}

// Derives the tail's picture and place from the handle, so it has to run after the handle has
// moved. An a of -1 means the content's current width.
int CTN3BubbleAnnotationEditor::UpdateTail(int update, int a) {
  CWidget* handle = FindWidget(kHandleId);
  if (!handle) return 0;
  const int width = a == -1 ? m_contentWidget->GetWidth() : a;
  const tCPoint centre = CentreOf(handle);
  const int frame =
      TailFrameFor(handle->GetUserValue(0), centre, width, m_contentWidget->GetHeight());
  if (auto* tail = dynamic_cast<CImWidget*>(FindWidget(kTailId))) {
    // The picture is selected again only if the image or the number kept on the handle differs, so
    // a drag within one half just moves the tail.
    if (frame != tail->GetImageIndex() || handle->GetUserValue(1) != frame)
      tail->SelectImage(frame, 1, 0);
    tail->SetPositionPoint(TailCorner(frame, handle->GetTopLeft(), centre, width), 0);
  }
  handle->SetUserValue(1, frame);
  if (update) Present(m_contentWidget);
  return 0;
}

int CTN3BubbleAnnotationEditor::TailDragStep(intptr_t data, CWidget*) {
  auto& drag = *reinterpret_cast<SDrag*>(data);
  const tCPoint cursor = CursorPosition();
  if (cursor == drag.lastCursor) return 0;
  drag.lastCursor = cursor;
  // Measured from the start of the drag, so after the pointer has crossed a refused area the
  // handle meets it again at the same offset. Until then it stays at its last valid place.
  tCPoint candidate = drag.startTopLeft + (cursor - drag.startCursor);
  if (drag.editor->SnapTailHandle(candidate)) return 0;
  drag.widget->SetPositionPoint(candidate, 0);
  drag.editor->UpdateTail(0, -1);
  if (drag.editor->m_frame) drag.editor->m_frame->Refresh(1);
  return 0;
}

// Blocks until the pointer loop ends, then lets the button bar move away in case the tail has come
// to rest at its corner.
int CTN3BubbleAnnotationEditor::TrackTailDrag(CTN2Control* handle, tCPoint) {
  CWidget* widget = handle ? handle->GetWidget() : nullptr;
  if (!widget) return kResultSuccess;
  const tCPoint cursor = CursorPosition();
  SDrag drag{this, widget, cursor, widget->GetTopLeft(), cursor, 0, 0};
  CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton, TailDragStep,
                         reinterpret_cast<intptr_t>(&drag));
  // The loop may outlive the editor's widgets (the interface torn down).
  if (m_contentWidget) PlaceButtonBar(1, 1);
  return kResultSuccess;
}

// The text height plus the fixed surroundings, and the pause label's when there is one, limited to
// the work area. An unknown work area of zero height sets no limit, as it would otherwise flatten
// the pane.
int CTN3BubbleAnnotationEditor::PaneHeightFor(int textHeight) const {
  const int height = textHeight + kChromeHeight + (m_pauseLabel ? kPauseLabelHeight : 0);
  const int workArea = WorkAreaHeight();
  return workArea > 0 ? std::min(height, workArea) : height;
}

// Puts the handle back on its band after a size change. It expects the content widget to have the
// new size already, because SnapTailHandle reads the size from there.
void CTN3BubbleAnnotationEditor::KeepHandleValid(int width, int height) {
  CWidget* handle = FindWidget(kHandleId);
  if (!handle) return;
  tCPoint at = handle->GetTopLeft();
  const int side = handle->GetUserValue(0);
  if (side == kTop || side == kBottom) {
    // For example, when the width shrinks to 300, a handle whose right edge is at 330 passes the
    // limit of 250 and goes to x 220.
    if (handle->GetFrame().right > width - kBand) at.x = width - kHandleEnd;
    if (side == kBottom) at.y = height - kHandleFar;
  } else if (height < kSideTailHeight) {
    // The pane has become too low for a side tail. Snapping to the bottom also rewrites the stored
    // side, so that UpdateTail picks a bottom picture.
    tCPoint bottom(width - kHandleEnd, height - 25);
    if (SnapTailHandle(bottom) == 0) at = {bottom.x, height - kHandleFar};
  } else if (side == kRight) {
    at.x = width - kHandleFar;
  }
  handle->SetPositionPoint(at, 0);
  UpdateTail(0, width);
}

// The order matters: the content takes its size before LayOut and KeepHandleValid read it, and the
// refresh comes last so that the finished arrangement is shown.
void CTN3BubbleAnnotationEditor::ResizeTo(int width, int height, int update) {
  Resize(width, height, 0);
  if (m_contentWidget)
    m_contentWidget->SetSize(static_cast<float>(width), static_cast<float>(height), 0);
  LayOut();
  KeepHandleValid(width, height);
  if (m_frame) m_frame->Refresh(update);
}

// Places body, text, label, grips and bar from the content's size and the bar's stored corner; the
// handle and tail are left to KeepHandleValid. It can be called again at any time with the same
// outcome.
void CTN3BubbleAnnotationEditor::LayOut() {
  if (!m_contentWidget) return;
  const int w = m_contentWidget->GetWidth();
  const int h = m_contentWidget->GetHeight();
  if (CWidget* body = FindWidget(kBodyId)) {
    body->SetPosition(static_cast<float>(kBand), static_cast<float>(kBand), 0);
    body->SetSize(static_cast<float>(w - 2 * kBand), static_cast<float>(h - 2 * kBand), 0);
  }
  if (m_text) m_text->SetWidth(static_cast<float>(w - kTextLess), 0);
  // The label sits below the text, so the text's height must be settled before layout: a text 40
  // high puts it at 5 + 40 + 5 = 50.
  if (m_pauseLabel && m_text) {
    m_pauseLabel->SetPosition(static_cast<float>(kTextSide),
                              static_cast<float>(kTextTop + m_text->GetHeight() + kTextTop), 0);
    m_pauseLabel->SetWidth(static_cast<float>(w - kTextLess), 0);
  }
  for (int grip : {kLeftGripId, kRightGripId}) {
    CWidget* widget = FindWidget(grip);
    if (!widget) continue;
    // Centres each grip on the body's left or right edge: with width 400 and a grip 10 wide, x is
    // 45 or 345.
    const int x = (grip == kLeftGripId ? kBand : w - kBand) - widget->GetWidth() / 2;
    widget->SetPosition(static_cast<float>(x), static_cast<float>((h - widget->GetHeight()) / 2),
                        0);
  }
  if (m_bar) {
    const int corner = m_bar->GetUserValue(0);
    const bool right = corner == kTopRight || corner == kBottomRight;
    const bool bottom = corner == kBottomLeft || corner == kBottomRight;
    m_bar->SetPosition(static_cast<float>(right ? w - m_bar->GetWidth() - kBarInset : kBarInset),
                       static_cast<float>(bottom ? h - m_bar->GetHeight() : 0), 0);
  }
}

// Takes the text widget's height as it stands, so a caller that changes the number of rows sets
// that height first. Without a text widget one row is assumed.
int CTN3BubbleAnnotationEditor::FitHeight(int update) {
  if (!m_contentWidget) return 0;
  const int height = PaneHeightFor(m_text ? m_text->GetHeight() : kRowHeight);
  ResizeTo(m_contentWidget->GetWidth(), height, update);
  return 0;
}

int CTN3BubbleAnnotationEditor::ResizeStep(intptr_t data, CWidget*) {
  auto& drag = *reinterpret_cast<SDrag*>(data);
  CTN3BubbleAnnotationEditor& editor = *drag.editor;
  const tCPoint cursor = CursorPosition();
  if (cursor.x == drag.lastCursor.x || cursor.x == drag.startCursor.x) {
    drag.lastCursor = cursor;
    return 0;
  }
  drag.lastCursor = cursor;
  const int dx = cursor.x - drag.startCursor.x;
  // The width changes by two pixels for each pixel of travel, and the left grip counts leftward
  // movement as growth: from 300, moving it 20 to the left gives 340, within the limits.
  const int width = std::clamp(drag.startWidth + (drag.gripId == kLeftGripId ? -2 : 2) * dx,
                               kMinWidth, kMaxWidth);
  if (!editor.m_contentWidget || width == editor.m_contentWidget->GetWidth()) return 0;
  // Holds painting while text, pane and tail change in turn, so the steps between are not seen; it
  // is released before the single Present below.
  SScreenUpdateHold hold(GetMainBackdrop());
  int textHeight = kRowHeight;
  if (CMLTxEdWidget* text = editor.m_text) {
    // The width goes first because it decides how the text wraps, and the row count read next
    // depends on that. Three rows of 20 give a height of 60, limited to kMaxTextHeight.
    text->SetWidth(static_cast<float>(width - kTextLess), 0);
    textHeight = std::clamp(text->GetRowHeight() * text->GetRowCount(), text->GetRowHeight(),
                            kMaxTextHeight);
    text->SetHeight(static_cast<float>(textHeight), 0);
  }
  editor.ResizeTo(width, editor.PaneHeightFor(textHeight), 0);
  hold.Release();
  Present(editor.m_contentWidget);
  return 0;
}

int CTN3BubbleAnnotationEditor::TrackResize(int gripId) {
  CWidget* grip = FindWidget(gripId);
  if (!grip || !m_contentWidget) return kResultSuccess;
  const tCPoint cursor = CursorPosition();
  SDrag drag{this, grip, cursor, grip->GetTopLeft(), cursor, gripId, m_contentWidget->GetWidth()};
  CModalPointerLoop::Run(grip, CModalPointerLoop::kLeftButton, ResizeStep,
                         reinterpret_cast<intptr_t>(&drag));
  // The widgets may have been destroyed during the loop; neither the text nor the bar may be
  // touched then.
  if (!m_contentWidget) return kResultSuccess;
  if (m_text) m_text->TakeFocus(1);
  PlaceButtonBar(1, 1);
  return kResultSuccess;
}

// Works out the corner from the tail's stored side and picture, so it is called once a drag is
// over. Nothing happens if the bar is already in the right corner.
int CTN3BubbleAnnotationEditor::PlaceButtonBar(int animate, int update) {
  CWidget* handle = FindWidget(kHandleId);
  if (!m_bar || !handle) return 0;
  const int from = m_bar->GetUserValue(0);
  const int w = m_contentWidget->GetWidth();
  const int to = NextBarCorner(from, handle->GetUserValue(0), handle->GetUserValue(1), w);
  if (to == from) return 0;
  const tCPoint start = m_bar->GetTopLeft();
  // The new corner is stored and laid out first just to learn the target position; the bar is then
  // put back at its start and glides from there.
  m_bar->SetUserValue(0, to);
  LayOut();
  const tCPoint target = m_bar->GetTopLeft();
  CAppBase* app = GetApp();
  if (animate && app) {
    // Runs one coordinate from a to b in a time proportional to the distance, so the longer axis
    // finishes later. If it cannot be allocated the glide is skipped and the LayOut after the loop
    // places the bar.
    const auto glide = [](int a, int b) {
      const float distance = std::fabs(static_cast<float>(b - a));
      auto* step =
          new (std::nothrow) CTimeStep(static_cast<float>(a), static_cast<float>(b), 0.0f, 0.0f, 0);
      if (step) {
        step->SetEasing(CTimeStep::kEasingSmoothstep, 0.75f);
        step->Start(static_cast<float>(a), static_cast<float>(b), distance * kBarStepMilliseconds,
                    kBarStepMilliseconds);
      }
      return std::unique_ptr<CTimeStep>(step);
    };
    std::unique_ptr<CTimeStep> x = glide(start.x, target.x);
    std::unique_ptr<CTimeStep> y = glide(start.y, target.y);
    m_bar->SetPositionPoint(start, 0);
    while (x && y && (x->IsRunning() || y->IsRunning()) && m_bar) {
      // A tick may run code that destroys the widgets, so m_bar is tested straight after it and
      // again after the loop.
      app->RunTickNow();
      if (!m_bar) break;
      const tCPoint at(Round(x->GetValue()), Round(y->GetValue()));
      if (!(at == m_bar->GetTopLeft())) {
        m_bar->SetPositionPoint(at, 0);
        if (m_frame) m_frame->Refresh(1);
      }
      platform::SleepMilliseconds(CModalPointerLoop::kTickPeriodMilliseconds);
    }
    if (!m_bar) return 0;
  }
  // Lands the bar exactly on its corner, whatever the last sampled position was, and also covers
  // the case without animation.
  LayOut();
  if (update && m_frame) m_frame->Refresh(1);
  return 0;
}

// Each drag runs to its end inside this call, so the press is reported as handled only when the
// button loop is over.
int CTN3BubbleAnnotationEditor::OnControlPressed(CTN2Control* control, tCPoint point) {
  if (!control) return 0;
  const int id = control->GetControlId();
  if (id == kLeftGripId || id == kRightGripId) {
    TrackResize(id);
    return kResultHandled;
  }
  if (id == kHandleId) {
    TrackTailDrag(control, point);
    return kResultHandled;
  }
  return 0;
}

int CTN3BubbleAnnotationEditor::OnButtonClicked(CTN2Control* control) {
  if (!control) return 0;
  // A click on the pause label confirms the note just as OK does; Cancel closes with result 0,
  // which OnClosed does not record.
  switch (control->GetControlId()) {
    case kOkId:
    case kPauseLabelId:
      return Close(1, 1, kOkId, 0);
    case kCancelId:
      return Close(1, 1, 0, 0);
    default:
      return 0;
  }
}

int CTN3BubbleAnnotationEditor::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                            int) {
  switch (code) {
    case CTN2Control::kMessageLeftPressed: {
      // The payload is the address of the pressed point; a null one is replaced by a default
      // point, and a sender that is not a control ends up as null and is ignored.
      const tCPoint* point = PointerOf<const tCPoint>(payload);
      return OnControlPressed(dynamic_cast<CTN2Control*>(sender), point ? *point : tCPoint{});
    }
    case CTN2Control::kMessageLeftClicked:
      return OnButtonClicked(dynamic_cast<CTN2Control*>(sender));
    default:
      return 0;
  }
}

// Enter is not intercepted here but goes on to the text widget, unlike in OnFrameKey, where it
// confirms the note. Escape closes without recording.
int CTN3BubbleAnnotationEditor::OnTextKey(intptr_t data, CWidget* widget, CWidget** handled,
                                          int key) {
  CTN3BubbleAnnotationEditor* editor = EditorOf(data);
  CMLTxEdWidget* text = editor->m_text;
  if (handled) *handled = widget;
  if (key == kEscape) return editor->Close(0, 1, 0, 0);
  if (!text) return 0;
  {
    // The scope ends the hold before either repaint below, so the text and a possible change of
    // height appear together.
    SScreenUpdateHold hold(GetMainBackdrop());
    CWidget* own = nullptr;
    text->OnKeyDown(&own, key);
  }
  const int height =
      std::clamp(text->GetRowHeight() * text->GetRowCount(), text->GetRowHeight(), kMaxTextHeight);
  // With the same number of rows only a repaint is needed; otherwise the text gets its new height
  // and the whole pane is fitted around it.
  if (height == text->GetHeight()) {
    Present(text);
    return 0;
  }
  text->SetHeight(static_cast<float>(height), 0);
  return editor->FitHeight(1);
}

// Receives keys at the frame. Other than Enter and Escape they are passed to the text, which takes
// the focus first, so typing works wherever the focus was.
int CTN3BubbleAnnotationEditor::OnFrameKey(intptr_t data, CWidget* widget, CWidget** handled,
                                           int key) {
  CTN3BubbleAnnotationEditor* editor = EditorOf(data);
  if (handled) *handled = widget;
  if (key == kEnter) return editor->Close(0, 1, kOkId, 0);
  if (key == kEscape) return editor->Close(0, 1, 0, 0);
  CMLTxEdWidget* text = editor->m_text;
  if (!text) return 0;
  if (!text->HasFocus()) text->TakeFocus(1);
  return OnTextKey(data, text, handled, key);
}

int CTN3BubbleAnnotationEditor::OnBackgroundDrag(intptr_t data, CWidget* widget, CWidget** handled,
                                                 tCPoint point) {
  CTN3BubbleAnnotationEditor* editor = EditorOf(data);
  const int dragged = TrackDrag(data, widget, handled, point);
  editor->SaveState();
  if (editor->m_text) editor->m_text->TakeFocus(1);
  return dragged;
}

// Resumes only a pause that began after the editor was opened: if the recorder was already paused
// at that time, it stays paused.
void CTN3BubbleAnnotationEditor::ResumeRecording() {
  CScriptManager* script = GetApplicationScriptManager();
  if (script && m_openingMode != kScriptRecordingPaused &&
      script->GetMode() == kScriptRecordingPaused)
    script->SetPaused(0);
}

// Gathers text, body size, tail and canvas anchor from the live widgets, so it must run before
// they are destroyed. Empty text records nothing.
int CTN3BubbleAnnotationEditor::RecordNote() {
  CScriptManager* script = GetApplicationScriptManager();
  if (!script || !m_text) return 0;
  const tCString text = m_text->GetTextString();
  if (text.IsEmpty()) return 0;
  CStrokeCanvas* canvas = Canvas();
  CWidget* backdrop = GetMainBackdrop();
  tCPointF anchor;
  // The middle of the main backdrop is the fallback anchor, used when there is no handle to point
  // at a spot.
  if (backdrop)
    anchor = {static_cast<float>(backdrop->GetWidth()) / 2.0f,
              static_cast<float>(backdrop->GetHeight()) / 2.0f};
  if (canvas) anchor = canvas->WindowToCanvas(anchor);
  tCPoint size(Round(kNoteWidth), Round(kNoteHeight));
  if (const CWidget* body = m_text->GetParent()) size = {body->GetWidth(), body->GetHeight()};
  int side = kBottom;
  float position = kTailPosition;
  if (CWidget* handle = FindWidget(kHandleId)) {
    side = handle->GetUserValue(0);
    const tCPoint centre = CentreOf(handle);
    const int w = m_contentWidget->GetWidth();
    const int h = m_contentWidget->GetHeight();
    // The handle's place as a fraction of the body's edge, with the bands taken off: at width 400
    // a centre at x 125 gives (125 - 50) / 300 = 0.25.
    position = side == kLeft || side == kRight
                   ? static_cast<float>(centre.y - kBand) / static_cast<float>(h - 2 * kBand)
                   : static_cast<float>(centre.x - kBand) / static_cast<float>(w - 2 * kBand);
    position = std::clamp(position, 0.0f, 1.0f);
    if (canvas) {
      tCPoint spot = centre;
      m_contentWidget->LocalToRootPoint(spot);
      // A floating editor's root is its own window's.
      CWindowBase* floating = GetFloatingWindow();
      CWinWindow* main = GetMainWindow();
      auto* root = dynamic_cast<CBackdrop*>(m_contentWidget->GetBackdrop());
      if (floating && main && root) {
        root->ScreenToLocalPoint(spot);
        // Shifts the spot by the distance between the two windows' origins: with the floating
        // window at (500, 300) and the main one at (100, 100), (60, 270) becomes (460, 470).
        spot = spot + floating->GetScreenOrigin() - main->GetScreenOrigin();
      }
      anchor =
          canvas->WindowToCanvas(tCPointF{static_cast<float>(spot.x), static_cast<float>(spot.y)});
    }
  }
  // A pausing note is recorded with -1 and no bubble is shown now. A live note takes a number,
  // shared by the bubble and its record, and is recorded only if the bubble could be shown.
  if (m_pausing) return script->RecordNoteBox(text, size, anchor, side, position, -1);
  const int id = script->TakeNoteNumber();
  CTN3BubbleAnnotationData note(id, 0, text);
  note.recordsDismissal = 1;
  note.anchor = anchor;
  note.size = {static_cast<float>(size.x), static_cast<float>(size.y)};
  note.tailSide = side;
  note.tailPosition = position;
  CTN3UIManager* ui = GetUIManager();
  if (!ui || ui->ShowBubbleAnnotation(&note)) return 0;
  return script->RecordNoteBox(text, size, anchor, side, position, id);
}

int CTN3BubbleAnnotationEditor::OnClosed(int64_t result, int64_t) {
  if (!m_text) return 0;
  // The note is recorded before the recorder is resumed; a cancelled editor skips the note but
  // still resumes.
  if (static_cast<int32_t>(result) == kOkId) RecordNote();
  ResumeRecording();
  return 0;
}

// The grips' bars take the colour as their own; the buttons their tint.
void CTN3BubbleAnnotationEditor::ApplyTint(uint32_t colour, int update) {
  // Colours are set without repainting each control; the single Present at the end shows them
  // together.
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CTN2Control* control = m_controls.GetAt(i);
    const int id = control->GetControlId();
    if (id != kLeftGripId && id != kRightGripId) {
      control->SetTint(colour, 0);
      continue;
    }
    CWidget* grip = control->GetWidget();
    if (auto* bar = dynamic_cast<CCoWidget*>(grip ? grip->GetChildAt(0) : nullptr))
      bar->SetColour(colour, 0);
  }
  if (update && m_content) m_content->Present();
}
