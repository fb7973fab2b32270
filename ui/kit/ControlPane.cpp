/*
 * Assembles a dialog from layout resources inside the pane's content and then runs it from
 * messages and keys. Build attaches the body, then the optional grip and button strip, then the
 * header, lets the derived class add its controls, and finally sizes and tints the result.
 * Messages reach OnUIMessage, which offers them to overridable hooks before its own handling, such
 * as closing, accepting or tracking a drag. Both drags run in a modal pointer loop whose step
 * callback shares a struct on the caller's stack. Controls point into widgets, so they are deleted
 * before the widgets are.
 */
#include "ui/kit/ControlPane.h"

#include <cmath>
#include <numbers>

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/Window.h"
#include "ui/kit/Button.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
// The custom-colour pane's accepting button, which Enter stands for.
constexpr int kCustomColourAcceptId = 104005;

// The emptiness test must come first, since it guards the read of the first character. A text that
// starts with a percent sign counts as unset, and so does the empty one InterfaceString gives
// without an application.
bool IsUnset(const tCString& text) { return text.IsEmpty() || text.GetText()[0] == u'%'; }

tCString InterfaceString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id);
  return text;
}

tCPoint CursorPosition() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

}  // namespace

// The header stands for the frame's title bar, which the shell would only
// cover.
CTN3ControlPane::CTN3ControlPane() : CTN3Pane(kShellId) {
  m_hasFrameMenu = 0;
  m_hasTitleBar = 0;
}

CTN3ControlPane::~CTN3ControlPane() {
  m_headerControls.Clear();
  m_controls.Clear();
}

int CTN3ControlPane::DestroyWidgets() {
  m_headerControls.Clear();
  m_controls.Clear();
  // The pointers are dropped before the base pane's own teardown, so that the null tests in
  // ResizeToContent and ResizeStep stop a later call from reaching the widgets.
  ForgetWidgets();
  return CTN3Pane::DestroyWidgets();
}

void CTN3ControlPane::ForgetWidgets() {
  m_body = nullptr;
  m_header = nullptr;
  m_headerStrip = nullptr;
}

int CTN3ControlPane::Build(int64_t first, int64_t second) {
  if (m_layoutId == -1) return 0;
  // The saved height has to be known before AttachBody, which gives it to the body.
  if (CTN3UIManager* manager = GetUIManager()) {
    if (CTN3PanelState* state = manager->GetPanelStateManager().FindState(m_stateTag, 1))
      m_savedBodyHeight = state->bodyHeight;
  }
  // The order matters: the button strip is placed by the height of the grip, and BuildHeader reads
  // m_modal, which BuildButtonStrip clears when its strip cannot be made, so that the close button
  // is then bound.
  if (const int result = AttachBody()) return result;
  if (m_resizable) BuildGrip();
  if (m_modal) BuildButtonStrip();
  if (const int result = BuildHeader()) return result;
  const int built = BuildControls(first, second);
  // A 2 from the hook ends here without the sizing and tinting below; any other non-zero answer is
  // reported as kResultCreateFailed, whatever its value.
  if (built == kResultHandled) return 0;
  if (built) return kResultCreateFailed;
  if (m_headerControls.GetCount() == 0 && m_headerStrip) m_headerStrip->SetVisible(0, 0);
  if (m_showHeader) m_header->SetVisible(1, 0);
  ResizeToContent(0);
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

int CTN3ControlPane::AttachBody() {
  m_body = CWidget::CreateFromResource(m_layoutId, nullptr, nullptr);
  if (!m_body) return kResultCreateFailed;
  m_content->SetId(m_layoutId);
  // BuildHeader looks up the title text by this id, so it must be set before the header is built.
  m_paneId = m_layoutId;
  if (m_content->AddChild(m_body, 0)) {
    delete m_body;
    m_body = nullptr;
    return kResultCreateFailed;
  }
  m_body->UpdateLayout(0);
  SetWidth(m_body->GetWidth(), 0);
  if (m_resizable && m_savedBodyHeight > -1)
    m_body->SetHeight(static_cast<float>(m_savedBodyHeight), 0);
  return 0;
}

void CTN3ControlPane::BuildGrip() {
  CWidget* grip = CCoWidget::CreateFromResource(kGripId, nullptr, nullptr);
  if (!grip) return;
  if (m_content->AddChild(grip, 0)) {
    delete grip;
    return;
  }
  if (CTN2Control* control = m_controls.Bind<CTN2Button>(grip, this, 0, -1))
    control->SetToolTipId(kGripTipString);
}

void CTN3ControlPane::BuildButtonStrip() {
  CWidget* strip = CWidget::CreateFromResource(kButtonStripId, nullptr, nullptr);
  if (!strip) {
    // Without its buttons the dialog is closed as any pane is.
    m_modal = 0;
    return;
  }
  if (m_content->AddChild(strip, 0)) {
    delete strip;
    return;
  }
  if (CWidget* grip = m_content->FindChildById(kGripId)) {
    strip->SetY(static_cast<float>(grip->GetHeight()), 0);
    strip->UpdateLayout(0);
  }
  m_controls.Bind<CTN3PushButton>(strip->FindChildById(kOkId), this, kOkLabelString, -1);
  m_controls.Bind<CTN3PushButton>(strip->FindChildById(kCancelId), this, kCancelLabelString, -1);
  m_frame->SetKeyDownHandler(DialogKeyHandler, reinterpret_cast<intptr_t>(this));
}

int CTN3ControlPane::BuildHeader() {
  m_header = m_content->FindChildById(kHeaderId);
  if (!m_header) return kResultCreateFailed;
  m_controls.Bind<CTN2Button>(m_header, this, 0, -1);
  if (auto* title = dynamic_cast<CTxWidget*>(m_header->FindChildById(kTitleId))) {
    const tCString text = InterfaceString(m_paneId);
    if (IsUnset(text))
      title->SetVisible(0, 0);
    else
      title->SetText(text, 1, 0);
    const tCString offset = InterfaceString(kTitleOffsetString);
    // Text that is unset or reads as 0 leaves the title alone; with its top at 4 and a text of 3
    // it moves to 7.
    if (const int pixels = IsUnset(offset) ? 0 : offset.ToInt())
      title->SetY(static_cast<float>(title->GetFrame().top + pixels), 0);
  }
  if (CWidget* close = m_header->FindChildById(kCloseId)) {
    // A modal pane is left through its button strip, Enter or Esc, so the close button is hidden
    // and gets no control.
    if (m_modal)
      close->SetVisible(0, 0);
    else
      m_controls.Bind<CTN2Button>(close, this, 0, kCloseId);
  }
  m_headerStrip = m_header->FindChildById(kHeaderStripId);
  return 0;
}

int CTN3ControlPane::PartHeight(int id) {
  CWidget* part = m_content ? m_content->FindChildById(id) : nullptr;
  return part ? part->GetHeight() : 0;
}

// Adds up the parts that count: header 24, body 200, grip 10 and strip 30 make 264, or 240 with
// m_showHeader at 0. A body that is hidden or inactive adds nothing, and PartHeight gives 0 for a
// part that does not exist.
int CTN3ControlPane::ResizeToContent(int repaint) {
  if (!m_content || !m_body) return 0;
  int height = 0;
  if (m_header && m_showHeader) {
    height += m_header->GetHeight();
    m_body->SetY(static_cast<float>(m_header->GetHeight()), 0);
  }
  if (m_body->IsVisible() && m_body->IsActive()) height += m_body->GetHeight();
  height += PartHeight(kGripId) + PartHeight(kButtonStripId);
  SetHeight(height, 0);
  if (repaint) m_content->Present();
  // Only when none of the program's windows is active: a floating dialog
  // keeps the focus it has.
  if (CWinWindow* main = GetMainWindow(); main && !platform::GetActiveWindow())
    platform::SetActiveWindow(main->GetHandle());
  return 0;
}

int CTN3ControlPane::AddHeaderControl(CTN2Control* control) {
  if (!control || !control->GetWidget() || !m_headerStrip) return 0;
  CWidget* widget = control->GetWidget();
  int fromRight = 5;
  // The new widget's right edge meets the left edge of the last one: in a strip 200 wide with the
  // last control at 170, it stands 30 from the right. The first one stands 5 from it.
  if (CTN2Control* last = m_headerControls.GetLast())
    fromRight = m_headerStrip->GetWidth() - last->GetWidget()->GetFrame().left;
  if (!widget->GetParent() && m_headerStrip->AddChild(widget, 0)) return kResultCreateFailed;
  SWidgetAxis axis = widget->GetAxis(kAxisX);
  axis.position = static_cast<float>(fromRight);
  axis.positionRelative = 0;
  axis.centred = 0;
  axis.fromFarEdge = 1;
  axis.namesFarEdge = 1;
  widget->SetAxis(kAxisX, axis);
  widget->UpdateLayout(0);
  CTN3ControlList::LetEventsThrough(widget);
  // Ownership passes only here. After an earlier return the caller still has the control to
  // delete, but a failure of this call has already deleted it.
  return m_headerControls.Add(std::unique_ptr<CTN2Control>(control));
}

void CTN3ControlPane::ApplyTint(uint32_t colour, int redraw) {
  if (auto* tint = dynamic_cast<CCoWidget*>(m_content ? m_content->FindChildById(kTintId) : nullptr))
    tint->SetColour(colour, 0);
  m_controls.SetTint(colour);
  OnTintChanged(colour);
  if (redraw && m_content) m_content->Present();
}

int CTN3ControlPane::SaveExtraState(CTN3PanelState& state) {
  if (m_body) state.bodyHeight = m_body->GetHeight();
  return 0;
}

int CTN3ControlPane::Accept(int) { return Close(0, 1, 0, 0); }

CTN2Control* CTN3ControlPane::FindControl(int id) {
  if (CTN2Control* control = m_controls.Find(id)) return control;
  return FindOtherControl(id);
}

int CTN3ControlPane::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  // The hook's answers are translated for the caller: 2 becomes 0, which leaves the base pane its
  // turn, 3 becomes 2, and any other non-zero answer goes back unchanged.
  const int first = OnControlEvent(code, sender, payload, set);
  if (first == kResultHandled) return 0;
  if (first == kResultCompleted) return kResultHandled;
  if (first) return first;
  // Only the controls' messages name a control as their sender: a menu
  // choice carries its menu's id there, a transfer's status line its text.
  const bool fromControl = code == kMessageControlPressed || code == kMessageControlClicked ||
                           code == kMessageControlRightClicked || code == kMessageControlDragged;
  // The cast reads the object behind the pointer, so it must not be tried on a sender that is
  // really a number, such as a menu's id.
  auto* control = fromControl ? dynamic_cast<CTN2Control*>(sender) : nullptr;
  switch (code) {
    case kMessageControlPressed: {
      if (!control) return 0;
      if (const int taken = OnControlPressed(control, payload)) return taken;
      if (control->GetControlId() == kHeaderId) return TrackHeaderPress();
      if (control->GetControlId() == kGripId) return TrackResize(control);
      return 0;
    }
    case kMessageControlClicked: {
      if (!control) return 0;
      if (const int taken = OnControlClicked(control, payload)) return taken;
      // The id is copied so that the tests after Close need not touch the control, which closing
      // may delete.
      const int id = control->GetControlId();
      if (id == kCloseId) Close(1, 1, 0, 0);
      if (id == kOkId || id == kCancelId) Accept(id);
      return 0;
    }
    case kMessageControlRightClicked:
      if (!control) return 0;
      OnControlRightClicked(control, payload);
      // The header stands for the title bar, and opens the frame menu.
      if (control->GetControlId() == kHeaderId) ShowFrameMenu();
      return 0;
    case kMessageControlDragged: {
      if (!control) return 0;
      if (const int taken = OnControlDragged(control, payload)) return taken;
      return control->GetControlId() == kGripId ? TrackResize(control) : 0;
    }
    case kMessageInterfaceClosing:
      DestroyWidgets();
      return 0;
    case kMessageMenuChoice: {
      // The sender stands for the menu's id; the frame menu's items are the
      // base pane's.
      const int menu = static_cast<int>(reinterpret_cast<intptr_t>(sender));
      if (menu == kFrameMenuId || menu == kFrameMenuOtherId)
        return HandleFrameMenu(menu, static_cast<int>(payload));
      const int chosen = OnMenuItemChosen(menu, static_cast<int>(payload));
      return chosen == kResultHandled ? 0 : chosen;
    }
    default:
      return 0;
  }
}

struct CTN3ControlPane::SHeaderPress {
  CTN3ControlPane* pane;
  tCPoint start;
  bool dragging;
};

// A press released within the square is a click on the header; one that
// leaves it drags the frame by its grip, held where it was pressed, for
// the rest of the press.
int CTN3ControlPane::TrackHeaderPress() {
  if (!m_header || !m_grip) return 0;
  SHeaderPress press{this, CursorPosition(), false};
  CModalPointerLoop::Run(m_header, CModalPointerLoop::kLeftButton, HeaderPressStep,
                         reinterpret_cast<intptr_t>(&press));
  if (!press.dragging) return 0;
  // The end is sent only for a drag that was begun, so the two phases stay paired.
  DragGrip(CursorPosition(), kPhaseEnd);
  return kResultHandled;
}

int CTN3ControlPane::HeaderPressStep(intptr_t data, CWidget*) {
  SHeaderPress& press = *reinterpret_cast<SHeaderPress*>(data);
  const tCPoint now = CursorPosition();
  if (!press.dragging) {
    // A pointer 6 pixels away on both axes is still within the square; 7 on either one starts the
    // drag.
    if (std::abs(now.x - press.start.x) <= kDragThreshold &&
        std::abs(now.y - press.start.y) <= kDragThreshold)
      return 0;
    press.dragging = true;
    press.pane->DragGrip(press.start, kPhaseBegin);
  }
  press.pane->DragGrip(now, kPhaseContinue);
  return 0;
}

void CTN3ControlPane::DragGrip(tCPoint screenPoint, int phase) {
  if (!m_grip) return;
  m_grip->RootToLocalPoint(screenPoint);
  CWidget* handled = nullptr;
  OnDragEvent(reinterpret_cast<intptr_t>(this), m_grip, &handled, screenPoint, phase);
}

struct CTN3ControlPane::SResizeDrag {
  CTN3ControlPane* pane;
  // The heights of header, grip and strip around the body.
  int extra;
  int startHeight;
  tCPoint start;
  tCPoint last;
  bool moved;
};

int CTN3ControlPane::TrackResize(CTN2Control* grip) {
  if (!m_resizable || !m_body || !grip || !grip->GetWidget()) return 0;
  const tCPoint start = CursorPosition();
  SResizeDrag drag{this,  PartHeight(kHeaderId) + PartHeight(kGripId) + PartHeight(kButtonStripId),
                   m_body->GetHeight(), start, start, false};
  CModalPointerLoop::Run(grip->GetWidget(), CModalPointerLoop::kLeftButton, ResizeStep,
                         reinterpret_cast<intptr_t>(&drag));
  SaveState();
  return drag.moved ? kResultHandled : 0;
}

// The pointer's movement is taken into the frame's own turned and scaled
// coordinates, so that the body follows the grip on a turned pane.
int CTN3ControlPane::ResizeStep(intptr_t data, CWidget*) {
  SResizeDrag& drag = *reinterpret_cast<SResizeDrag*>(data);
  CTN3ControlPane& pane = *drag.pane;
  const tCPoint now = CursorPosition();
  if (!drag.moved) {
    // This is a straight-line distance: 4 pixels along one axis do not start the resize, 3 along
    // both do, being about 4.2.
    if (std::hypot(now.x - drag.start.x, now.y - drag.start.y) <= kResizeThreshold) return 0;
    drag.moved = true;
  }
  if (now == drag.last || !pane.m_body || !pane.m_frame) return 0;
  drag.last = now;
  // The rotation counts whole turns, and the minus sign undoes it. At 0.25 the angle is minus a
  // quarter turn, the sine -1 and the cosine 0, so moving 30 pixels left gives a dy of 30.
  const double angle = -2.0 * std::numbers::pi * pane.m_frame->GetRotation();
  const double dy = (now.x - drag.start.x) * std::sin(angle) + (now.y - drag.start.y) * std::cos(angle);
  const float scale = pane.m_frame->GetScale();
  // Each step measures from the start of the drag, so rounding does not add up. With a start
  // height of 200, a dy of 30 and a scale of 2 the body becomes 215. A scale of 0 or less counts
  // as 1, which avoids a division by zero.
  const int height = drag.startHeight + static_cast<int>(std::lround(dy / (scale > 0 ? scale : 1)));
  // A height under the minimum is ignored rather than clamped, so after a fast movement the body
  // can stop somewhat above m_minBodyHeight.
  if (height == pane.m_body->GetHeight() || height < pane.m_minBodyHeight) return 0;
  pane.m_body->SetHeight(static_cast<float>(height), 0);
  pane.OnBodyResized();
  pane.SetContentSize(pane.m_content->GetWidth(), height + drag.extra, 0);
  pane.m_content->Present();
  return 0;
}

int CTN3ControlPane::DialogKeyHandler(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  auto* pane = reinterpret_cast<CTN3ControlPane*>(data);
  // Set before the hook runs, so that OnDialogKey can still change it.
  if (handled) *handled = widget;
  const int first = pane->OnDialogKey(widget, handled, key);
  if (first == kResultHandled) return 0;
  if (first) return first;
  if (key == kEnterKey) return pane->Accept(kOkId);
  if (key == kEscapeKey) return pane->Accept(0);
  return 0;
}

int CTN3ControlPane::CloseOnEnterOrEscape(intptr_t data, CWidget* widget, CWidget** handled,
                                          int key) {
  if (key != kEnterKey && key != kEscapeKey) {
    if (handled) *handled = nullptr;
    return 0;
  }
  if (handled) *handled = widget;
  // The data is read back as a CTN3Pane pointer, so it must have been stored as one.
  return reinterpret_cast<CTN3Pane*>(data)->Close(1, 1, 0, 0);
}

int CTN3ControlPane::CloseOnEnterWithIdOrEscape(intptr_t data, CWidget* widget,
                                                CWidget** handled, int key) {
  auto* pane = reinterpret_cast<CTN3Pane*>(data);
  if (handled) *handled = widget;
  if (key == kEnterKey) return pane->Close(0, 1, kCustomColourAcceptId, 0);
  if (key == kEscapeKey) return pane->Close(1, 1, 0, 0);
  return 0;
}
