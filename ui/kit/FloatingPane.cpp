// The light floating pane: building it, showing and hiding it with its
// transition, its slide positions and the tab that switches them.
#include "ui/kit/FloatingPane.h"

#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/BaseObject.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/TimeTrack.h"
#include "framework/widgets/TransitionWidget.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/kit/CursorManager.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"

namespace {

// The transition widget's slots: its time track and whether it opens.
constexpr unsigned kTrackSlot = 0;
// Shares the number 0 with the track without a clash: the flag is stored as a user value, the
// track as a user object.
constexpr unsigned kOpeningSlot = 0;

CBackdrop* MainBackdrop() {
  CTN3UIManager* manager = GetUIManager();
  return manager ? manager->GetBackdrop() : nullptr;
}

bool TransitionsOn() {
  CTN3UIManager* manager = GetUIManager();
  return manager && manager->GetTransitionsOn();
}

CWidget* CreateOfKind(int32_t kind, int id) {
  switch (kind) {
    case CTN2Pane::kRoundedWidget: return CRoRectWidget::CreateFromResource(id, nullptr, nullptr);
    case CTN2Pane::kCompositeWidget: return CCoWidget::CreateFromResource(id, nullptr, nullptr);
    case CTN2Pane::kImageWidget: return CImWidget::CreateFromResource(id, nullptr, nullptr);
    case CTN2Pane::kPlainWidget: return CWidget::CreateFromResource(id, nullptr, nullptr);
    default: return nullptr;
  }
}

// The widget's user slot of the link that tells the pane it went.
constexpr unsigned kLifeSlot = CWidget::kUserSlots - 1;

// Sits in a user slot of a widget and clears the pane's pointer when it is destroyed with that
// widget. This is how the pane learns that a parent deleted its widget, and why m_widget and
// m_transition are tested for null before use.
class CLifeLink : public tCBaseObject {
 public:
  explicit CLifeLink(CWidget** pointer) : m_pointer(pointer) {}
  ~CLifeLink() override {
    if (m_pointer) *m_pointer = nullptr;
  }
  // For a pane that goes first: the link stays with the widget but no longer writes to the pane's
  // memory.
  void Detach() { m_pointer = nullptr; }

 private:
  CWidget** m_pointer;
};

// Only this pane's own entries leave the capture stack.
void ReleaseCapture(CWidget* widget) {
  if (widget) RemoveModalWidget(widget);
}

}  // namespace

// The widget itself is not deleted here; it stays with its parent, so its link has to be cut
// before the pane's members disappear.
CTN2Pane::~CTN2Pane() {
  DropTransition(0);
  UnlinkLifetime(m_widget);
}

void CTN2Pane::LinkLifetime(CWidget* widget, CWidget** pointer) {
  if (!widget) return;
  // The old link is detached before it is deleted, since its destructor would otherwise clear a
  // pointer, perhaps the very one being linked.
  UnlinkLifetime(widget);
  widget->DeleteUserObject(kLifeSlot);
  if (auto* link = new (std::nothrow) CLifeLink(pointer)) widget->SetUserObject(kLifeSlot, link);
}

void CTN2Pane::UnlinkLifetime(CWidget* widget) {
  if (auto* link = widget ? dynamic_cast<CLifeLink*>(widget->GetUserObject(kLifeSlot)) : nullptr)
    link->Detach();
}

void CTN2Pane::DropTransition(int present) {
  CTransitionWidget* transition = m_transition;
  // Cleared before the deletion, so code that runs during it no longer finds the transition.
  m_transition = nullptr;
  if (!transition) return;
  UnlinkLifetime(transition);
  // Has to leave the capture stack before it is deleted, or the stack would keep a pointer to a
  // dead widget.
  ReleaseCapture(transition);
  if (CWidget* parent = transition->GetParent())
    parent->DeleteChild(transition, present);
  else
    delete transition;
}

// Both arguments must be in the same coordinates. The slack widens the frame on all four sides;
// the left and top edges count as inside, the right and bottom ones do not.
bool CTN2Pane::TabReleaseToggles(const tCRect& tabFrame, tCPoint release) {
  return release.x >= tabFrame.left - kTabSlack && release.x < tabFrame.right + kTabSlack &&
         release.y >= tabFrame.top - kTabSlack && release.y < tabFrame.bottom + kTabSlack;
}

int CTN2Pane::Create(int32_t value, CWidget* parent) {
  m_value = value;
  if (m_layoutId == -1) return kResultResourceNotFound;
  CWidget* widget = CreateOfKind(m_widgetKind, m_layoutId);
  if (!widget) return kResultResourceNotFound;
  // Without a parent the pane goes on the main backdrop; when that is missing too, the creation
  // fails as a bad parameter and the widget is deleted below.
  if (!parent) parent = MainBackdrop();
  const int added = parent ? parent->AddChild(widget, 0) : kResultBadParameter;
  if (added) {
    delete widget;
    return added;
  }
  // Kept only once the parent has accepted the widget. A later failure, such as a missing tab,
  // therefore returns with the widget already attached and linked.
  m_widget = widget;
  LinkLifetime(widget, &m_widget);
  if (m_tabId != -1) {
    m_tab = widget->FindChildById(m_tabId);
    if (!m_tab) return kResultResourceNotFound;
    m_tab->SetLeftDownHandler(OnTabPressed, reinterpret_cast<intptr_t>(this));
  }
  widget->SetTickHandler(OnModalTick, reinterpret_cast<intptr_t>(this));
  if (Slides()) {
    // A sliding pane starts at the place of its present state; one whose two positions are equal
    // keeps the position of its layout.
    const tCPointF at = StatePosition(m_state);
    widget->SetPosition(at.x, at.y, 0);
  }
  // Runs last, when the widget, the tab and the position are in place.
  return BindControls();
}

bool CTN2Pane::Slides() const {
  return m_position0.x != m_position1.x || m_position0.y != m_position1.y;
}

tCPointF CTN2Pane::StatePosition(int32_t state) const {
  // A state other than 1 counts as 0.
  return state == 1 ? m_position1 : m_position0;
}

void CTN2Pane::ShowAtOnce(int redraw) {
  m_widget->SetVisible(1, redraw);
  if (m_modal) PushModalWidget(m_widget, 0);
}

// Does nothing for a pane that is visible or still in transition. The content is built while the
// widget is hidden, and only then is it brought forward and shown, at once or through a
// transition. A value of 0 keeps the value already held.
int CTN2Pane::Show(int transition, int redraw, int second, int third, int32_t value) {
  if (!m_widget) return kResultHandled;
  if (m_widget->IsVisible() || m_transition) return 0;
  if (value) m_value = value;
  if (!TransitionsOn()) transition = 0;
  const int built = BuildContent(0, redraw, second, third);
  // The content step can end the showing itself: kResultHandled stops here and counts as success,
  // while another non-zero result goes back as a failure.
  if (built == kResultHandled) return 0;
  if (built) return built;
  m_widget->BringToFront(0);
  if (!transition) {
    ShowAtOnce(redraw);
    return 0;
  }
  SScreenUpdateHold hold(MainBackdrop());
  // Once the transition runs, the widget stays hidden and EndTransition shows it and calls
  // OnShown. When it cannot start, the pane is shown directly.
  if (StartTransition(1) == 0) return 0;
  ShowAtOnce(redraw);
  return OnShown();
}

int CTN2Pane::Hide(int animate, int redraw, int third, int fourth) {
  if (!m_widget) return kResultHandled;
  // A pane still opening is taken as shown: its transition gives way.
  if (m_transition) {
    // Dropping it skips EndTransition, so the widget is made visible by hand and the hiding
    // continues as for an open pane.
    DropTransition(0);
    m_widget->SetVisible(1, 0);
  }
  // A pane already hidden still gets its OnHidden, but no closing message.
  if (!m_widget->IsVisible()) return OnHidden();
  if (!TransitionsOn()) animate = 0;
  // Goes out before OnHiding, so it is sent even when that step then stops the hiding.
  SendToBackbone(kMessagePaneCloses, this, 1);
  const int hiding = OnHiding(animate, redraw, third, fourth);
  if (hiding == kResultHandled) return 0;
  if (hiding) return hiding;
  if (m_modal) ReleaseCapture(m_widget);
  if (animate) {
    SScreenUpdateHold hold(MainBackdrop());
    // The transition captures the widget's picture, so it has to start while the widget is still
    // visible. From then on the picture covers the change, and OnHidden waits for EndTransition.
    if (StartTransition(0) == 0) {
      m_widget->SetVisible(0, 0);
      const int started = OnHideStarted(third, fourth);
      return started == kResultCompleted ? 0 : started;
    }
    m_widget->SetVisible(0, redraw);
    return 0;
  }
  m_widget->SetVisible(0, redraw);
  const int started = OnHideStarted(third, fourth);
  // The hide step has finished the job itself, so OnHidden is not called.
  if (started == kResultCompleted) return 0;
  if (started) return started;
  return OnHidden();
}

// The transition lies over the pane in the main backdrop, holding the
// pane's picture, and is driven by a time track on its ticks.
int CTN2Pane::StartTransition(int opening) {
  CBackdrop* backdrop = MainBackdrop();
  if (!backdrop) return kResultCreateFailed;
  auto* transition = new (std::nothrow) CTransitionWidget();
  if (!transition) return kResultOutOfMemory;
  // Only an opening transition takes the keys, which OnTransitionKey marks as handled.
  if (opening) transition->SetKeyDownHandler(OnTransitionKey, reinterpret_cast<intptr_t>(this));
  if (backdrop->AddChild(transition, 0)) {
    delete transition;
    return kResultCreateFailed;
  }
  tCRect rect = m_widget->GetDrawnArea();
  rect = {rect.left - kTransitionMargin, rect.top - kTransitionMargin,
          rect.right + kTransitionMargin, rect.bottom + kTransitionMargin};
  // The drawn area is in the coordinates of the widget's parent. For a pane nested deeper it is
  // taken through root coordinates into those of the backdrop, where the transition lies.
  if (CWidget* parent = m_widget->GetParent(); parent && parent != backdrop) {
    parent->LocalToRootRect(rect);
    backdrop->RootToLocalRect(rect);
  }
  transition->SetPosition(static_cast<float>(rect.left), static_cast<float>(rect.top), 0);
  transition->SetSize(static_cast<float>(rect.right - rect.left),
                      static_cast<float>(rect.bottom - rect.top), 0);
  const TransitionFunction function =
      !opening ? TransitionFade : (m_openKind == 1 ? TransitionSpin : TransitionDissolve);
  transition->SetTransition(function, 0);
  transition->SetProgress(-1.0f, 0);
  // Progress 0 stands for the pane's picture and 1 for its absence, so opening runs from 1 to 0
  // and closing from 0 to 1. The seconds become milliseconds: 0.25 gives a track of 250.
  const float from = opening ? 1.0f : 0.0f;
  auto* track = new (std::nothrow)
      CTimeTrack(from, 1.0f - from, (opening ? m_openSeconds : m_closeSeconds) * 1000.0f, 0.0f,
                 CTimeTrack::kOnce, 1);
  // The track is not attached to the transition yet and has to be deleted separately; the
  // transition is already the backdrop's child and goes through it.
  if (!track || transition->CaptureWidget(m_widget, CTransitionWidget::kFrom)) {
    delete track;
    backdrop->DeleteChild(transition, 0);
    return kResultCreateFailed;
  }
  transition->SetProgress(from, 0);
  transition->SetVisible(1, 1);
  transition->SetUserValue(kOpeningSlot, opening);
  transition->SetUserObject(kTrackSlot, track);
  transition->EnableEvents(kEventTick, 1);
  transition->SetTickHandler(OnTransitionStep, reinterpret_cast<intptr_t>(this));
  // Stored only after the last step that can fail, so a failed start leaves no transition behind
  // and the caller can show or hide the pane directly.
  m_transition = transition;
  LinkLifetime(transition, reinterpret_cast<CWidget**>(&m_transition));
  // While it runs the transition holds the capture for a modal pane; DropTransition takes it off
  // the stack again.
  if (m_modal) PushModalWidget(transition, 1);
  return 0;
}

int CTN2Pane::OnTransitionStep(intptr_t data, CWidget* widget) {
  auto* pane = reinterpret_cast<CTN2Pane*>(data);
  auto* transition = static_cast<CTransitionWidget*>(widget);
  auto* track = dynamic_cast<CTimeTrack*>(transition->GetUserObject(kTrackSlot));
  // Ignores a widget that is no longer the pane's current transition.
  if (!track || transition != pane->m_transition) return 0;
  const bool opening = transition->GetUserValue(kOpeningSlot) == 1;
  // A stopped track supplies its end value, so progress arrives exactly at 0 or 1 and the test
  // below ends the transition.
  const float progress = track->IsRunning() ? track->GetValue() : track->GetEnd();
  transition->SetProgress(progress, 1);
  if (opening ? progress > 0.0f : progress < 1.0f) return 0;
  // Deletes the transition, so neither the widget nor its track may be used after this call.
  pane->EndTransition();
  return 0;
}

void CTN2Pane::EndTransition() {
  // Read first, because the flag disappears with the transition.
  const bool opening = m_transition->GetUserValue(kOpeningSlot) == 1;
  m_transition->SetTransition(nullptr, 0);
  DropTransition(1);
  m_widget->SetVisible(opening ? 1 : 0, 0);
  if (opening) {
    // The pane takes over the capture the transition has just given up.
    if (m_modal) PushModalWidget(m_widget, 0);
    OnShown();
    return;
  }
  OnHidden();
}

int CTN2Pane::OnTransitionKey(intptr_t, CWidget* widget, CWidget** handled, int) {
  if (handled) *handled = widget;
  return 0;
}

int CTN2Pane::OnModalTick(intptr_t data, CWidget* widget) {
  auto* pane = reinterpret_cast<CTN2Pane*>(data);
  // Only a visible modal pane drives the cursor from its own tick; for other panes this does
  // nothing.
  if (!pane->m_modal || !widget->IsVisible()) return 0;
  CTN3UIManager* manager = GetUIManager();
  auto* cursors =
      manager ? dynamic_cast<CTN2CursorManager*>(manager->GetManager(InterfaceManager::kCursors))
              : nullptr;
  if (cursors) cursors->UpdateCursor(widget, nullptr, 0);
  return 0;
}

int CTN2Pane::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  // A non-zero result from the preview ends the handling here and is passed on.
  if (const int previewed = PreviewMessage(code, sender, payload, set)) return previewed;
  if (code == kMessageBackdropResized && payload) {
    // The payload is the address of two consecutive 32-bit integers.
    const auto* previous = reinterpret_cast<const int32_t*>(payload);
    return OnBackdropResized(previous[0], previous[1]);
  }
  return 0;
}

// The slide places the pane at once; the eased slide comes with a pane
// that has a tab to show it.
int CTN2Pane::SetState(int32_t state, int animate) {
  // Stored before the hook is asked, so the new state remains even when the hook handles the
  // change itself or fails.
  m_state = state;
  const int changing = OnStateChanging(state, animate);
  if (changing == kResultHandled) return 0;
  if (changing) return changing;
  if (!Slides() || !m_widget) return 0;
  // Called while the widget still stands at its old position, and only for panes that slide.
  OnStateChanged(state);
  const tCPointF target = StatePosition(state);
  m_widget->SetPosition(target.x, target.y, 0);
  m_widget->UpdateLayout(1);
  return 0;
}

void CTN2Pane::NudgePosition() {
  if (!Slides() || !m_widget) return;
  // Shifts by 3 along the axes in which the two positions differ. Between (0, 50) and (200, 50),
  // state 0 moves to (3, 50) and state 1 to (197, 50), so the pressed tab gives a little towards
  // the other place.
  const float step = m_state == 0 ? 3.0f : -3.0f;
  const tCPointF at = StatePosition(m_state);
  const tCPointF other = StatePosition(1 - m_state);
  m_widget->SetPosition(at.x + (at.x != other.x ? step : 0.0f),
                        at.y + (at.y != other.y ? step : 0.0f), 0);
  m_widget->UpdateLayout(1);
}

// Takes back the nudge when the press does not switch the state.
void CTN2Pane::SnapToStatePosition() {
  if (!Slides() || !m_widget) return;
  const tCPointF at = StatePosition(m_state);
  m_widget->SetPosition(at.x, at.y, 0);
  m_widget->UpdateLayout(1);
}

int CTN2Pane::OnTabPressed(intptr_t data, CWidget* tab, CWidget** handled, tCPoint) {
  auto* pane = reinterpret_cast<CTN2Pane*>(data);
  if (handled) *handled = tab;
  pane->NudgePosition();
  // Other code runs inside the pointer loop and may delete the tab. When it has gone, nothing of
  // the tab or the pane is touched any more.
  const CWidgetWatch watch(tab);
  const CModalPointerLoop::SEnd end = CModalPointerLoop::Run(tab, CModalPointerLoop::kLeftButton);
  if (!watch.IsAlive()) return end.result;
  tCPoint release;
  if (CAppBase* app = GetApp()) app->GetCursorPos(release);
  // The tab's frame is in its parent's coordinates, so the release point is brought there before
  // the two are compared.
  if (CWidget* parent = tab->GetParent()) parent->RootToLocalPoint(release);
  // A loop that ended without a release counts as a cancelled press and puts the pane back.
  // Otherwise 1 - state switches between 0 and 1, the only states this works for.
  if (end.released && TabReleaseToggles(tab->GetFrame(), release))
    pane->SetState(1 - pane->m_state, 1);
  else
    pane->SnapToStatePosition();
  return end.result;
}
