/*
 * Ties a pane to the widgets that show it: it answers messages, sizes content and frame together,
 * writes the panel state and takes the widgets down. A message goes to OnUIMessage first and
 * reaches the defaults only when that answers 0. The widget pointers are plain, so a link object
 * kept in a user slot of the frame clears them when the frame is deleted elsewhere. Teardown
 * clears them itself before it deletes anything, so the link then finds nothing to forget.
 */
#include "ui/manager/Pane.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/app/TimeStep.h"
#include "framework/app/WindowBase.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/TransitionWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/UIManager.h"

namespace {

// The user slot of a widget that holds its link to the pane.
constexpr unsigned kLinkSlot = 7;

}  // namespace

class CTN3Pane::CWidgetLink : public tCBaseObject {
 public:
  CWidgetLink(CTN3Pane* pane, CWidget* widget) : m_pane(pane), m_widget(widget) {}
  ~CWidgetLink() override { m_pane->ForgetWidget(m_widget); }

 private:
  CTN3Pane* m_pane;
  const CWidget* m_widget;
};

CTN3Pane::CTN3Pane(int paneId) : m_paneId(paneId) {}

CTN3Pane::~CTN3Pane() {
  // Runs this class's version even if a subclass overrides it. The widgets must go while the pane
  // still exists, since their links call back into it.
  DestroyWidgets();
  if (CTN3PanelStateManager* states = PanelStates()) states->ForgetPane(this);
}

CTN3PanelStateManager* CTN3Pane::PanelStates() const {
  CTN3UIManager* manager = GetUIManager();
  return manager ? &manager->GetPanelStateManager() : nullptr;
}

CWidget* CTN3Pane::GetWidget() const { return m_content; }

CWidget* CTN3Pane::GetMainWidget() const { return m_frame; }

// The animator sits in the frame's user slot 0, apart from the slot of the pane's link.
CTimeStep* CTN3Pane::GetFadeAnimator() const {
  return m_frame ? dynamic_cast<CTimeStep*>(m_frame->GetUserObject(0)) : nullptr;
}

int CTN3Pane::IsShown() const { return m_frame && m_frame->IsVisible() ? 1 : 0; }

int CTN3Pane::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  if (const int first = OnUIMessage(code, sender, payload, set)) return first;
  switch (code) {
    case kMessageControlClick:
      return OnControlClick(sender);
    case kNotifyWindowDragEnd:
      // Only the pane's own window counts; the drag's end restores full opacity and stores the new
      // position.
      if (m_paletteWindow && sender == m_paletteWindow) {
        FadeTo(1.0f, kFadeNothing, 0);
        SaveState();
      }
      return 0;
    case kNoticeStrokeStarting: {
      CTN3UIManager* manager = GetUIManager();
      ReportHideData(manager ? manager->GetBackdrop() : nullptr);
      return 0;
    }
    case kMessageBackdropResized:
      if (const int* size = PointerOf<const int>(payload)) OnBackdropResized(size[0], size[1], 0);
      return 0;
    case kMessageInterfaceTint:
      if (const uint32_t* tint = PointerOf<const uint32_t>(payload); tint && set)
        ApplyTint(*tint, 1);
      return 0;
    case kMessageMenuChoice:
      // The sender stands for the menu's id.
      return HandleFrameMenu(static_cast<int>(reinterpret_cast<intptr_t>(sender)),
                             static_cast<int>(payload));
    case kMessagePanelScale:
      if (const float* scale = PointerOf<const float>(payload);
          scale && m_followsPanelScale && m_frame) {
        // A scale of 0.1 becomes 0.25 here. The larger frame may then reach past the screen edge,
        // hence the shift afterwards.
        m_frame->SetScale(std::clamp(*scale, kMinFrameScale, kMaxFrameScale), 1, 1, 1);
        KeepOnScreen(1);
      }
      return 0;
    case kMessagePanelRotation:
      if (const float* turns = PointerOf<const float>(payload);
          turns && m_followsPanelRotation && m_frame && m_paletteWindow) {
        m_frame->SetRotation(std::clamp(*turns, 0.0f, 1.0f), 1, 1, 1);
      }
      return 0;
    default:
      return 0;
  }
}

// The old widgets are deleted first, so the frame passed in must not be the pane's current one.
void CTN3Pane::AdoptFrame(CXFormWidget* frame) {
  DestroyWidgets();
  m_frame = frame;
  if (frame) Link(frame);
}

void CTN3Pane::Link(CWidget* widget) {
  if (auto* link = new (std::nothrow) CWidgetLink(this, widget)) {
    if (!widget->SetUserObject(kLinkSlot, link)) delete link;
  }
}

// Runs while the widget is being destroyed, so the pointer is only compared. Grip and content are
// inside the frame and are forgotten with it.
void CTN3Pane::ForgetWidget(const CWidget* widget) {
  if (widget == m_captured) LeaveModal();
  if (widget == static_cast<const CWidget*>(m_transition)) m_transition = nullptr;
  if (widget == m_frame) {
    // The close control's widget went with the frame.
    m_closeButton.reset();
    m_frame = nullptr;
    m_grip = nullptr;
    m_content = nullptr;
    m_paletteWindow = nullptr;
  }
}

int CTN3Pane::OnControlClick(tCCmdTarget* sender) {
  // Without the null check, a null sender would match a pane that has no close button.
  if (sender && sender == m_closeButton.get()) Close(1, 1, 0, 0);
  return 0;
}

int CTN3Pane::SetHeight(int height, int redraw) {
  if (m_content) Resize(m_content->GetWidth(), height, redraw);
  return 0;
}

int CTN3Pane::SetWidth(int width, int redraw) {
  if (m_content) Resize(width, m_content->GetHeight(), redraw);
  return 0;
}

// An unchanged size returns early, without OnResized or any drawing. Otherwise content, frame and
// grip take the new size before OnResized runs, so a subclass lays out against final sizes.
int CTN3Pane::Resize(int width, int height, int redraw) {
  if (!m_content || !m_frame) return 0;
  if (m_content->GetWidth() == width && m_content->GetHeight() == height) return 0;
  m_content->SetSize(static_cast<float>(width), static_cast<float>(height), 0);
  m_frame->ResizeContent(width, height, 0);
  RefreshGrip();
  OnResized(width, height);
  // The transformed picture is made once, after the content has drawn.
  auto* backdrop = dynamic_cast<CBackdrop*>(m_frame->GetBackdrop());
  if (backdrop) backdrop->HoldPresent(1);
  m_frame->Refresh(0);
  if (backdrop) backdrop->HoldPresent(0);
  m_frame->RefreshEffects(redraw);
  return 0;
}

// Changes the sizes as Resize does, but neither calls OnResized nor refreshes the frame; that is
// left to the caller.
int CTN3Pane::SetContentSize(int width, int height, int) {
  if (!m_content || !m_frame) return 0;
  if (m_content->GetWidth() == width && m_content->GetHeight() == height) return 0;
  m_content->SetSize(static_cast<float>(width), static_cast<float>(height), 0);
  m_frame->ResizeContent(width, height, 0);
  RefreshGrip();
  return 0;
}

int CTN3Pane::SaveState() {
  CTN3PanelStateManager* states = PanelStates();
  if (!m_stateTag || !states || !m_frame) return 0;
  CTN3PanelState* state = states->FindState(m_stateTag, 1);
  if (!state) return 0;
  // A pane docked in a host keeps the rotation remembered from before.
  if (!m_dockHost) {
    state->unplaced = 0;
    state->rotation = m_frame->GetRotation();
  }
  state->scale = m_frame->GetScale();
  state->shown = IsShown();
  state->relative = 1;
  const tCPointF offset = m_frame->GetOffset();
  const int x = static_cast<int>(std::lround(offset.x));
  const int y = static_cast<int>(std::lround(offset.y));
  // A floating frame is stored in screen coordinates: offset 12.6 rounds to 13, and with the
  // window at 300 x becomes 313. In a parent without dock host the bare offset is stored as
  // relative; with a host the old x and y stay.
  if (m_paletteWindow) {
    const tCPoint origin = m_paletteWindow->GetScreenOrigin();
    state->x = x + origin.x;
    state->y = y + origin.y;
    state->relative = 0;
  } else if (!m_dockHost) {
    state->x = x;
    state->y = y;
  }
  SaveExtraState(*state);
  return 0;
}

// The content goes before the frame that holds it, the frame before its
// floating window.
int CTN3Pane::DestroyWidgets() {
  // Transition and modal capture end first, while the widgets they refer to still exist.
  CancelTransition();
  LeaveModal();
  m_strokeFade.reset();
  m_closeButton.reset();
  if (CWidget* content = m_content) {
    m_content = nullptr;
    if (CWidget* parent = content->GetParent())
      parent->DeleteChild(content, 0);
    else
      delete content;
  }
  // The members are cleared before the deletions, so calls back into the pane during them see a
  // pane without a frame.
  CXFormWidget* frame = m_frame;
  CWindowBase* window = m_paletteWindow;
  m_frame = nullptr;
  m_grip = nullptr;
  m_paletteWindow = nullptr;
  // The frame goes at once, also from a floating window, whose destruction
  // may come later: nothing of it calls the pane afterwards.
  if (frame) {
    if (CWidget* parent = frame->GetParent())
      parent->DeleteChild(frame, 0);
    else
      delete frame;
  }
  if (window) window->Destroy();
  return 0;
}

// The requester is told only while it is still there to hear it.
int CTN3Pane::ReleaseAfterClose() {
  CTN3UIManager* manager = GetUIManager();
  // Checked first because the requester may have been deleted since it opened the pane.
  if (m_requester && manager && manager->IsLiveTarget(m_requester)) {
    m_requester->OnMessage(kMessagePaneReleased, this, static_cast<int64_t>(m_paneId), 1);
  }
  m_requester = nullptr;
  // The pane is deleted later, and a tick until then would still step its fade.
  if (m_frame) m_frame->SetTickHandler(nullptr, 0);
  if (manager) manager->ReleasePane(this);
  return 0;
}
