/*
 * Keeps one spotlight in canvas cells (m_centre, m_radius, m_colour) and converts between it and
 * widgets placed in window pixels. Build makes the widgets, Start fills the state from a copied
 * request and goes modal, and Finish records or restores the spotlight before asking for the
 * editor to be closed. PlaceAtSpotlight runs from state to widgets; the two drag steps run the
 * other way, from pointer to widget to state, and push the result to the highlight overlay.
 * m_handleOffset ties the handle to the circle between these paths. Accepting or drawing an edited
 * spotlight depends on IsPlaceable.
 */
#include "ui/script/SpotlightEditor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/TimeStep.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "platform/Clock.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "tools/base/StrokeCanvas.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

// Halves go away from zero: 2.5 gives 3, -2.5 gives -3. The result for a value that is not finite
// is unspecified, so PlaceAtSpotlight tests its values before rounding.
int Round(float v) { return static_cast<int>(std::lround(v)); }

bool IsFinite(tCPointF p) { return std::isfinite(p.x) && std::isfinite(p.y); }

tCPoint CursorPosition() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

// Moves made with repaint 0 become visible here, so a circle, handle and caption moved in the same
// step appear together.
void PresentWindow(CWidget* widget) {
  if (CWidget* root = widget ? widget->GetBackdrop() : nullptr) root->Present();
}

CScriptManager* Script() { return GetApplicationScriptManager(); }

void SetRecordingPaused(int pause) {
  if (CScriptManager* script = Script()) script->SetPaused(pause);
}

}  // namespace

// What a drag loop follows: the pointer's travel since the press moves
// the dragged widget from where it stood.
struct CTN3SpotlightAnnotationEditor::SDrag {
  CTN3SpotlightAnnotationEditor* editor;
  CWidget* widget;
  // Both start values stay fixed during a drag. Each step computes startPosition + (cursor -
  // startCursor), so refused steps leave no drift: pressed at x 300 with the widget at 280, a
  // cursor at 330 puts it at 310.
  tCPoint startCursor;
  tCPoint startPosition;
  tCPoint lastCursor;
};

CTN3SpotlightAnnotationEditor::CTN3SpotlightAnnotationEditor() = default;

// Finish clears m_modal, so the modal state is popped here only when the editor goes away without
// it. The controls are bound to widgets below m_root and are therefore cleared before that tree is
// deleted.
CTN3SpotlightAnnotationEditor::~CTN3SpotlightAnnotationEditor() {
  if (m_modal) {
    if (auto* backdrop = dynamic_cast<CBackdrop*>(m_root ? m_root->GetBackdrop() : nullptr))
      backdrop->PopModal();
  }
  m_controls.Clear();
  if (!m_root) return;
  if (CWidget* parent = m_root->GetParent())
    parent->DeleteChild(m_root, 0);
  else
    delete m_root;
}

// Looked up on each call and not kept, so callers have to test for null even after Start has
// succeeded.
CStrokeCanvas* CTN3SpotlightAnnotationEditor::Canvas() const {
  CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight();
  return spotlight ? spotlight->GetCanvas() : nullptr;
}

// Keeps the half pixel that integer division would lose: a frame from 10 to 35 has its centre at
// 22.5.
tCPointF CTN3SpotlightAnnotationEditor::FrameCentre(const CWidget* widget) {
  const tCRect& frame = widget->GetFrame();
  return {(static_cast<float>(frame.left) + static_cast<float>(frame.right)) / 2.0f,
          (static_cast<float>(frame.top) + static_cast<float>(frame.bottom)) / 2.0f};
}

// Has to succeed before Start, which refuses to run without m_root. A failure after the root has
// joined the backdrop leaves the tree in place for the destructor to remove.
int CTN3SpotlightAnnotationEditor::Build() {
  if (!Canvas()) return kResultBadParameter;
  CTN3UIManager* ui = GetUIManager();
  CBackdrop* backdrop = ui ? ui->GetBackdrop() : nullptr;
  if (!backdrop) return kResultCreateFailed;
  m_root = CWidget::CreateFromResource(kLayoutId, nullptr, nullptr);
  if (!m_root) return kResultCreateFailed;
  // A result other than 0 means the backdrop did not take the root, so it is deleted here and
  // m_root is reset to keep the destructor from deleting it again.
  if (backdrop->AddChild(m_root, 0)) {
    delete m_root;
    m_root = nullptr;
    return kResultCreateFailed;
  }
  // The handler receives this editor as a bare pointer, so the root must not outlive the editor;
  // the destructor deletes it.
  m_root->SetKeyDownHandler(OnKeyDown, reinterpret_cast<intptr_t>(this));
  m_circle = m_root->FindChildById(kCircleId);
  if (!m_circle || !m_controls.Bind<CTN2Button>(m_circle, this, 0, -1)) return kResultCreateFailed;
  m_handle = m_root->FindChildById(kHandleId);
  if (!m_handle || !m_controls.Bind<CTN2Button>(m_handle, this, 0, -1)) return kResultCreateFailed;
  m_caption = m_root->FindChildById(kCaptionId);
  if (!m_caption) return kResultCreateFailed;
  m_caption->SetUserValue(0, kCaptionBelow);
  // The button ids are consecutive and run in step with kButtonResources: 140206 takes 130071,
  // 140207 takes 130070, 140208 takes 130050. Unlike the circle and the handle, a button absent
  // from the layout does not fail the build.
  for (int i = 0; i < 3; ++i)
    if (CWidget* button = m_caption->FindChildById(kOkId + i))
      m_controls.Bind<CTN3PushButton>(button, this, kButtonResources[i], -1);
  return kResultSuccess;
}

int CTN3SpotlightAnnotationEditor::Start(const CTN3SpotlightData* request) {
  CStrokeCanvas* canvas = Canvas();
  if (!canvas) return kResultBadParameter;
  if (!request || !m_root) return kResultCreateFailed;
  // The copy outlives the caller's request and is not changed by later edits, so Finish can
  // restore from it on Cancel.
  m_request = *request;
  CTN3UIManager* ui = GetUIManager();
  const uint32_t tint = ui ? ui->GetInterfaceTint() : 0xFF000000u;
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CTN2Control* control = m_controls.GetAt(i);
    // The handle is left out because its colour goes on its first child instead, just below.
    if (control->GetWidget() != m_handle) control->SetTint(tint, 0);
  }
  if (auto* knob = dynamic_cast<CCoWidget*>(m_handle->GetChildAt(0))) knob->SetColour(tint, 0);
  // With nothing to start from, the middle of the root widget is converted to canvas cells, so the
  // spotlight begins in the middle of the view however it is scrolled or zoomed.
  if (m_request.noPreviousSpotlight) {
    m_request.centre = canvas->WindowToCanvas({static_cast<float>(m_root->GetWidth()) / 2.0f,
                                               static_cast<float>(m_root->GetHeight()) / 2.0f});
    m_request.radius = kStartRadius;
  }
  m_centre = m_request.centre;
  // A radius of 0.4 is raised to 1. A NaN passes through, since std::max returns its first
  // argument when the comparison is false; IsPlaceable then refuses it.
  m_radius = std::max(m_request.radius, kSmallestRadius);
  m_colour = m_request.colour;
  // Done while the root is still hidden, so the widgets first appear in their places.
  PlaceAtSpotlight(0);
  OfferOk();
  if (ui) ui->GetPanelStateManager().BeginSolo(nullptr, 0);
  m_root->SetVisible(1, 1);
  if (auto* backdrop = dynamic_cast<CBackdrop*>(m_root->GetBackdrop())) {
    backdrop->PushModalSharedTicks(m_root);
    // Set only after a push, so that Finish or the destructor pops exactly what was pushed.
    m_modal = 1;
  }
  return kResultSuccess;
}

bool CTN3SpotlightAnnotationEditor::IsPlaceable() const {
  return IsFinite(m_centre) && std::isfinite(m_radius) && m_radius >= kSmallestRadius;
}

// Has to follow each change of m_centre or m_radius, as the button does not watch them.
void CTN3SpotlightAnnotationEditor::OfferOk() {
  if (CTN2Control* ok = FindControl(kOkId)) ok->SetActive(IsPlaceable() ? 1 : 0, 1, 1);
}

// Rebuilds the widget positions from the state in cells. The handle goes to the right of the
// circle whatever angle it was dragged to before.
int CTN3SpotlightAnnotationEditor::PlaceAtSpotlight(int repaint) {
  CStrokeCanvas* canvas = Canvas();
  CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight();
  if (!canvas || !spotlight) return kResultBadParameter;
  if (!m_circle || !m_handle) return kResultSuccess;
  const tCPointF p = canvas->CanvasToWindow(m_centre);
  if (IsFinite(p)) {
    // The widget's half size is an integer: a centre at 200.4 and a width of 25 give a left edge
    // of 200 - 12 = 188.
    m_circle->SetPosition(static_cast<float>(Round(p.x) - m_circle->GetWidth() / 2),
                          static_cast<float>(Round(p.y) - m_circle->GetHeight() / 2), 0);
    // The radius is in cells and the handle in pixels: radius 100 at zoom 2 puts the handle's
    // centre 200 pixels from the circle's.
    const float r = m_radius * canvas->GetZoom();
    if (std::isfinite(r)) {
      const tCPointF centre = FrameCentre(m_circle);
      m_handle->SetPosition(static_cast<float>(Round(centre.x + r) - m_handle->GetWidth() / 2),
                            static_cast<float>(m_circle->GetFrame().top), 0);
    }
    m_handleOffset = m_handle->GetTopLeft() - m_circle->GetTopLeft();
    LayoutCaption(0, 1);
  }
  if (IsPlaceable()) spotlight->SetHighlight(m_centre, m_radius, m_colour, repaint);
  return kResultSuccess;
}

// Carries the handle along with the circle by the stored offset, so a centre drag keeps both
// distance and angle.
int CTN3SpotlightAnnotationEditor::PlaceHandle(int repaint) {
  if (!m_circle || !m_handle) return kResultSuccess;
  const tCPoint at = m_circle->GetTopLeft() + m_handleOffset;
  m_handle->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y), repaint);
  return kResultSuccess;
}

// Centres the caption horizontally on the circle and puts its middle as far above or below as the
// handle is away. keepInside allows a change of side and mirrors a handle whose centre has left
// the parent; drag steps pass 0, so nothing jumps under the pointer.
int CTN3SpotlightAnnotationEditor::LayoutCaption(int animate, int keepInside) {
  if (!GetApplicationCanvasHighlight() || !m_caption || !m_handle || !m_circle)
    return kResultSuccess;
  const tCPointF circle = FrameCentre(m_circle);
  const tCPointF handle = FrameCentre(m_handle);
  const float d = std::hypot(handle.x - circle.x, handle.y - circle.y);
  const int stored = m_caption->GetUserValue(0);
  int side = stored;
  CWidget* parent = m_caption->GetParent();
  const int parentWidth = parent ? parent->GetWidth() : 0;
  const int parentHeight = parent ? parent->GetHeight() : 0;
  const int width = m_caption->GetWidth();
  const int height = m_caption->GetHeight();
  const int x = Round(circle.x) - width / 2;
  const auto above = [&] { return Round(circle.y) - height / 2 - Round(d); };
  const auto below = [&] { return Round(circle.y) + Round(d) - height / 2; };
  int y = side == kCaptionAbove ? above() : below();
  if (keepInside && side == kCaptionAbove && y < 0) side = kCaptionBelow;
  // For example, a circle at y 300, a distance of 100 and a caption 40 high give a top of 380
  // below. In a parent 400 high the bottom would be 420, so the caption goes above, at 180.
  if (keepInside && side == kCaptionBelow && y + height > parentHeight) side = kCaptionAbove;
  y = side == kCaptionAbove ? above() : below();

  tCPoint handleTarget = m_handle->GetTopLeft();
  if (keepInside) {
    // The stored offset is negated along with the target, so later centre drags keep the mirrored
    // side. With the circle's left edge at 500 and an offset of 200, the handle's left edge goes
    // from 700 to 300.
    if (handle.x < 0.0f || handle.x > static_cast<float>(parentWidth)) {
      m_handleOffset.x = -m_handleOffset.x;
      handleTarget.x = m_circle->GetTopLeft().x + m_handleOffset.x;
    }
    if (handle.y < 0.0f || handle.y > static_cast<float>(parentHeight)) {
      m_handleOffset.y = -m_handleOffset.y;
      handleTarget.y = m_circle->GetTopLeft().y + m_handleOffset.y;
    }
  }
  if (!animate) {
    // A switch of side waits for the next animated layout.
    if (side == stored) m_caption->SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
    if (!(handleTarget == m_handle->GetTopLeft()))
      m_handle->SetPosition(static_cast<float>(handleTarget.x),
                            static_cast<float>(handleTarget.y), 0);
    return kResultSuccess;
  }
  m_caption->SetUserValue(0, side);
  MoveCaptionAnimated({x, y}, handleTarget, d);
  return kResultSuccess;
}

// Blocks until the move is over. The caption takes its new x at once and slides only in y, while
// the handle slides in both directions.
void CTN3SpotlightAnnotationEditor::MoveCaptionAnimated(tCPoint captionTarget,
                                                        tCPoint handleTarget, float distance) {
  m_caption->SetX(static_cast<float>(captionTarget.x), 0);
  // Changing sides covers twice the distance, so it lasts about 280 milliseconds at any size:
  // distance 100 gives 1.4 per pixel over 200 pixels. The lower limit of 1 prevents a division by
  // zero when the centres coincide.
  const float interval = kCaptionMoveScale / std::max(distance, 1.0f);
  const tCPoint captionFrom = m_caption->GetTopLeft();
  const tCPoint handleFrom = m_handle->GetTopLeft();
  const auto animated = [interval](int from, int to) {
    auto* step = new (std::nothrow) CTimeStep(static_cast<float>(from), static_cast<float>(to),
                                              0.0f, 0.0f, 0);
    if (step) {
      step->SetEasing(CTimeStep::kEasingSteps, 0.0f);
      step->Start(static_cast<float>(from), static_cast<float>(to),
                  std::fabs(static_cast<float>(to - from)) * interval, interval);
    }
    return std::unique_ptr<CTimeStep>(step);
  };
  std::unique_ptr<CTimeStep> captionY = animated(captionFrom.y, captionTarget.y);
  std::unique_ptr<CTimeStep> handleX = animated(handleFrom.x, handleTarget.x);
  std::unique_ptr<CTimeStep> handleY = animated(handleFrom.y, handleTarget.y);
  CAppBase* app = GetApp();
  // If a step could not be allocated, the loop is skipped and both widgets go straight to their
  // targets below.
  if (app && captionY && handleX && handleY) {
    while (captionY->IsRunning() || handleX->IsRunning() || handleY->IsRunning()) {
      app->RunTickNow();
      const int cy = Round(captionY->GetValue());
      const tCPoint h{Round(handleX->GetValue()), Round(handleY->GetValue())};
      if (cy != m_caption->GetTopLeft().y) m_caption->SetY(static_cast<float>(cy), 0);
      if (!(h == m_handle->GetTopLeft()))
        m_handle->SetPosition(static_cast<float>(h.x), static_cast<float>(h.y), 0);
      PresentWindow(m_root);
      platform::SleepMilliseconds(CModalPointerLoop::kTickPeriodMilliseconds);
    }
  }
  // Sets the exact targets whether or not the loop ran; only the last call repaints.
  m_handle->SetPosition(static_cast<float>(handleTarget.x), static_cast<float>(handleTarget.y), 0);
  m_caption->SetPosition(static_cast<float>(captionTarget.x), static_cast<float>(captionTarget.y),
                         1);
}

int CTN3SpotlightAnnotationEditor::CentreDragStep(intptr_t data, CWidget*) {
  auto& drag = *reinterpret_cast<SDrag*>(data);
  CTN3SpotlightAnnotationEditor& editor = *drag.editor;
  const tCPoint cursor = CursorPosition();
  if (cursor == drag.lastCursor) return 0;
  drag.lastCursor = cursor;
  CWidget* circle = drag.widget;
  CWidget* parent = circle->GetParent();
  const tCPoint at = drag.startPosition + (cursor - drag.startCursor);
  const int halfWidth = circle->GetWidth() / 2;
  const int halfHeight = circle->GetHeight() / 2;
  // Keeps the circle's centre inside the parent: a circle 40 wide in a parent 800 wide may have
  // its left edge from -20 to 780. A step outside is dropped, not clamped, so the circle waits at
  // its last accepted place.
  if (!parent || at.x < -halfWidth || at.y < -halfHeight ||
      at.x > parent->GetWidth() - halfWidth || at.y > parent->GetHeight() - halfHeight)
    return 0;
  circle->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y), 0);
  editor.PlaceHandle(0);
  CStrokeCanvas* canvas = editor.Canvas();
  CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight();
  if (!canvas || !spotlight) return 0;
  editor.m_centre = canvas->WindowToCanvas(
      {static_cast<float>(at.x) + static_cast<float>(circle->GetWidth()) / 2.0f,
       static_cast<float>(at.y) + static_cast<float>(circle->GetHeight()) / 2.0f});
  editor.OfferOk();
  // Radius and colour are read back from the overlay, so this step changes the centre alone.
  if (editor.IsPlaceable())
    spotlight->SetHighlight(editor.m_centre, spotlight->GetRadius(), spotlight->GetColour(), 0);
  editor.LayoutCaption(0, 0);
  PresentWindow(circle);
  return 0;
}

int CTN3SpotlightAnnotationEditor::RadiusDragStep(intptr_t data, CWidget*) {
  auto& drag = *reinterpret_cast<SDrag*>(data);
  CTN3SpotlightAnnotationEditor& editor = *drag.editor;
  const tCPoint cursor = CursorPosition();
  if (cursor == drag.lastCursor) return 0;
  drag.lastCursor = cursor;
  CStrokeCanvas* canvas = editor.Canvas();
  CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight();
  if (!canvas || !spotlight || !editor.m_circle) return 0;
  CWidget* handle = drag.widget;
  const tCPoint at = drag.startPosition + (cursor - drag.startCursor);
  const tCPointF handleCentre{
      static_cast<float>(at.x) + static_cast<float>(handle->GetWidth()) / 2.0f,
      static_cast<float>(at.y) + static_cast<float>(handle->GetHeight()) / 2.0f};
  // Both ends in cells, so that rotation and flips of the view count too.
  const tCPointF edge = canvas->WindowToCanvas(handleCentre);
  const tCPointF centre = canvas->WindowToCanvas(FrameCentre(editor.m_circle));
  const float radius = std::hypot(edge.x - centre.x, edge.y - centre.y);
  // An edge 30 cells across and 40 down from the centre gives 50, which is taken; 49 leaves the
  // handle where it was. A radius that is not finite goes on, so the handle follows, OK turns
  // inactive and the highlight stays unchanged.
  if (std::isfinite(radius) && radius < kSmallestDraggedRadius) return 0;
  handle->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y), 0);
  editor.m_radius = radius;
  editor.OfferOk();
  if (editor.IsPlaceable())
    spotlight->SetHighlight(spotlight->GetCentre(), radius, spotlight->GetColour(), 0);
  editor.LayoutCaption(0, 0);
  PresentWindow(handle);
  return 0;
}

int CTN3SpotlightAnnotationEditor::TrackCentreDrag(CTN2Control* circle, tCPoint) {
  CWidget* widget = circle ? circle->GetWidget() : nullptr;
  if (!widget) return kResultSuccess;
  // The start is read from the same source as each later step, not from the press point passed in,
  // so the differences are consistent.
  const tCPoint cursor = CursorPosition();
  SDrag drag{this, widget, cursor, widget->GetTopLeft(), cursor};
  CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton, CentreDragStep,
                         reinterpret_cast<intptr_t>(&drag));
  // Now that the pointer is released, the caption may change sides and the handle may be mirrored.
  LayoutCaption(1, 1);
  return kResultSuccess;
}

int CTN3SpotlightAnnotationEditor::TrackRadiusDrag(CTN2Control* handle, tCPoint) {
  CWidget* widget = handle ? handle->GetWidget() : nullptr;
  if (!widget || !m_circle) return kResultSuccess;
  const tCPoint cursor = CursorPosition();
  SDrag drag{this, widget, cursor, widget->GetTopLeft(), cursor};
  CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton, RadiusDragStep,
                         reinterpret_cast<intptr_t>(&drag));
  LayoutCaption(1, 1);
  // Without the new offset, the next centre drag would put the handle back at its distance from
  // before this drag.
  m_handleOffset = widget->GetTopLeft() - m_circle->GetTopLeft();
  return kResultSuccess;
}

int CTN3SpotlightAnnotationEditor::OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                             int) {
  switch (code) {
    case CTN2Control::kMessageLeftPressed: {
      const tCPoint* point = PointerOf<const tCPoint>(payload);
      return OnControlPressed(dynamic_cast<CTN2Control*>(sender), point ? *point : tCPoint{});
    }
    case CTN2Control::kMessageLeftClicked:
      return OnButtonClicked(dynamic_cast<CTN2Control*>(sender));
    case CTN3Pane::kMessageBackdropResized:
      // A resize can change how cells map to the window, so the widgets are placed again from the
      // centre and radius in cells.
      PlaceAtSpotlight(0);
      return 0;
    case kMessageMenuPick:
      OnMenuPick(CTN3MenuManager::MenuIdOfSender(sender), static_cast<int32_t>(payload));
      // Taken: the menu manager runs no command for it.
      return 2;
    default:
      return 0;
  }
}

int CTN3SpotlightAnnotationEditor::OnControlPressed(CTN2Control* control, tCPoint point) {
  if (!control) return 0;
  if (control->GetControlId() == kCircleId) {
    // The whole drag runs inside this call; 2 is returned once it has ended.
    TrackCentreDrag(control, point);
    return 2;
  }
  if (control->GetControlId() == kHandleId) {
    TrackRadiusDrag(control, point);
    return 2;
  }
  return 0;
}

int CTN3SpotlightAnnotationEditor::OnButtonClicked(CTN2Control* control) {
  if (!control) return 0;
  switch (control->GetControlId()) {
    case kOkId:
      // Finish asks for the editor to be closed, so no member may be used after it; only the
      // return follows.
      if (IsPlaceable()) Finish(1);
      break;
    case kCancelId:
      Finish(0);
      break;
    case kColourMenuId: {
      CTN3UIManager* ui = GetUIManager();
      CTN3MenuManager* menus = ui ? ui->GetMenuManager() : nullptr;
      if (!menus) break;
      tCArray<int> checked;
      // The item is ticked for each colour other than black, matching the switch in OnMenuPick.
      if (m_colour != kBlack) checked.Add(kWhiteItem);
      CTN3MenuInfo request;
      request.descriptionId = kMenuId;
      request.checkedIds = &checked;
      request.anchorWidget = control->GetWidget();
      menus->ShowPopupMenu(&request, this);
      break;
    }
    default:
      break;
  }
  return 0;
}

int CTN3SpotlightAnnotationEditor::OnMenuPick(int32_t menuId, int32_t itemId) {
  if (menuId != kMenuId || itemId != kWhiteItem) return 0;
  // The one item works as a switch: black becomes white, and a colour other than black becomes
  // black.
  m_colour = m_colour == kBlack ? kWhite : kBlack;
  if (CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight())
    if (IsPlaceable()) spotlight->SetHighlight(m_centre, m_radius, m_colour, 1);
  return 0;
}

int CTN3SpotlightAnnotationEditor::OnKeyDown(intptr_t data, CWidget* widget, CWidget** handled,
                                             int key) {
  auto* editor = reinterpret_cast<CTN3SpotlightAnnotationEditor*>(data);
  // Read before Finish, which hides the root and has the editor closed.
  if (handled) *handled = widget ? widget->GetBackdrop() : nullptr;
  // 13 is Enter and 27 is Escape. After Finish(1) the next test looks only at the local key, so
  // the editor is not touched again.
  if (key == 13 && editor->IsPlaceable()) editor->Finish(1);
  if (key == 27) editor->Finish(0);
  return 0;
}

// Leaves the modal state and hides the widgets first, then settles the spotlight, then the
// recording's pause, and has the editor closed last.
int CTN3SpotlightAnnotationEditor::Finish(int accept) {
  if (m_root) {
    if (m_modal) {
      if (auto* backdrop = dynamic_cast<CBackdrop*>(m_root->GetBackdrop())) backdrop->PopModal();
      m_modal = 0;
    }
    m_root->SetVisible(0, 1);
  }
  CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight();
  if (accept) {
    // The recording runs just long enough for RecordHighlight and is paused again; whether it
    // continues is decided below, alike for OK and Cancel.
    SetRecordingPaused(0);
    if (spotlight) spotlight->RecordHighlight();
    SetRecordingPaused(1);
  } else if (spotlight) {
    // With no earlier spotlight the shown one fades out; otherwise the values from the request
    // replace whatever was dragged or picked.
    if (m_request.noPreviousSpotlight)
      spotlight->FadeOut();
    else
      spotlight->SetHighlight(m_request.centre, m_request.radius, m_request.colour, 1);
  }
  // A recording already paused when the editor was requested stays paused.
  if (m_request.modeAtRequest != kScriptRecordingPaused) SetRecordingPaused(0);
  CTN3UIManager* ui = GetUIManager();
  if (!ui) return kResultSuccess;
  // Ends the solo state begun in Start.
  ui->GetPanelStateManager().EndSolo(nullptr, 1);
  // Nothing of this editor is touched after this line.
  ui->CloseSpotlightEditor();
  return kResultSuccess;
}

void RegisterSpotlightEditorClass() {
  // The maker returns null when memory runs out, because of the nothrow new.
  RegisterSpotlightEditor(
      []() -> CTN3SpotlightEditing* { return new (std::nothrow) CTN3SpotlightAnnotationEditor(); });
}
