// Building the frame around a pane's content.
#include <new>

#include "framework/app/App.h"
#include "framework/app/TimeStep.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/SliceScaling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffectShadow.h"
#include "framework/widgets/WidgetEvents.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneCloseButton.h"
#include "ui/manager/PanelState.h"
#include "ui/manager/UIManager.h"

namespace {

// The frame takes a hit wherever its picture is not fully transparent.
constexpr int kFrameHitAlpha = 1;
constexpr WidgetEventMask kAllEvents = ~WidgetEventMask{0};

// Sized now for the parent it will have, and kept so after.
void SpanParent(CWidget* widget, int width, int height) {
  widget->SetSize(static_cast<float>(width), static_cast<float>(height), 0);
  for (int axis : {kAxisX, kAxisY}) {
    SWidgetAxis placement = widget->GetAxis(axis);
    placement.size = 1.0f;
    placement.sizeRelative = 1;
    widget->SetAxis(axis, placement);
  }
}

// The grip area named by the content: its frame, with the marking widget
// hidden and inactive. False when the content names none.
bool TakeGripArea(CWidget* content, int gripAreaId, tCRect& area) {
  if (gripAreaId == -1) return false;
  CWidget* marker = content->FindChildById(gripAreaId);
  if (!marker) return false;
  area = marker->GetFrame();
  marker->SetVisible(0, 0);
  marker->SetActive(0);
  return true;
}

}  // namespace

// The widgets come first, since both the parent and the palette window take m_frame, and placing
// comes last, since it depends on whether there is a window. A failing stage ends the build with
// its result, except that a refusal by BeforeBuild becomes kResultCreateFailed.
int CTN3Pane::BuildFrame(tCCmdTarget* requester, CWidget* parent, int64_t first, int64_t second) {
  m_requester = requester;
  CTN3PanelStateManager* states = PanelStates();
  if (states) {
    m_panelScale = states->GetPanelScale();
    m_panelRotation = states->GetPanelRotation();
  }
  CTN3PanelState* state = states ? states->FindState(m_stateTag, 1) : nullptr;
  if (BeforeBuild(first, second)) return kResultCreateFailed;
  // Looked at after BeforeBuild, so a frame that exists by then is kept and only given its parent
  // or window.
  const bool built = m_frame != nullptr;
  if (!built) {
    if (const int result = BuildWidgets(state ? state->scale : m_panelScale)) return result;
  }
  if (parent) {
    parent->AddChild(m_frame, 0);
  } else {
    // Also returns 0 without making a window when the frame already has a parent, which is why
    // m_paletteWindow is tested next instead of parent.
    if (const int result = CreatePaletteWindow()) return result;
  }
  if (m_paletteWindow) {
    // Only a floating frame takes the remembered turn; a docked one is left as built.
    if (const float turns = FrameRotation(state); turns != 0.0f)
      m_frame->SetRotation(turns, 1, 0, 0);
  }
  if (!GetFadeAnimator()) {
    // Starts at rest at 1.0. Failing to get one does not stop the build: FadeTo and FadeTick both
    // test for it and then leave the window's opacity alone.
    auto* animator =
        new (std::nothrow) CTimeStep(1.0f, 1.0f, kFadeStepMilliseconds, kFadeIncrement, 1);
    if (animator) m_frame->SetUserObject(0, animator);
  }
  m_frame->SetTickHandler(FadeTick, reinterpret_cast<intptr_t>(this));
  // Comes before PlaceFrame, so that a size Build gives the frame already counts when it is
  // placed.
  if (const int result = Build(first, second)) return result;
  PlaceFrame(state);
  m_frame->UpdateWindowBounds(0);
  return 0;
}

// The pane's id doubles as the id of its content's resource. The caller owns the result.
CWidget* CTN3Pane::CreateContent() {
  return CWidget::CreateFromResource(m_paneId, nullptr, nullptr);
}

float CTN3Pane::FrameRotation(CTN3PanelState* state) const {
  return state ? state->rotation : m_panelRotation;
}

// Whatever fails leaves nothing behind and the three pointers null.
int CTN3Pane::BuildWidgets(float scale) {
  if (m_paneId == -1) return kResultCreateFailed;
  // Until the end of this method content, frame and grip belong to local pointers, so an early
  // return frees them and leaves the members untouched.
  std::unique_ptr<CWidget> content(CreateContent());
  if (!content) return kResultCreateFailed;
  // A loaded widget is laid out by its parent; the frame needs its size now.
  content->UpdateLayout(0);
  tCRect gripArea;
  const bool hasGripArea = TakeGripArea(content.get(), m_gripAreaId, gripArea);
  std::unique_ptr<CXFormWidget> frame(new (std::nothrow) CXFormWidget());
  if (!frame) return kResultCreateFailed;
  frame->SetHitTestable(kFrameHitAlpha);
  frame->EnableEvents(kAllEvents, 0);
  const int width = content->GetWidth();
  const int height = content->GetHeight();
  frame->SetSize(static_cast<float>(width), static_cast<float>(height), 0);
  if (m_hasShadow) {
    if (auto* shadow = new (std::nothrow) CWidgetEffectShadow()) {
      shadow->SetOpacity(kShadowOpacity, 0);
      shadow->SetBlurRadius(kShadowBlur, 0);
      shadow->SetOffset(tCPoint(kShadowOffset, kShadowOffset), 0);
      shadow->SetOutsideOnly(1, 0);
      // A nonzero result means the frame did not take the shadow, so it is freed here. A pane
      // without its shadow is still a valid pane.
      if (frame->SetUnderEffect(shadow, 0, 0)) delete shadow;
    }
  }
  std::unique_ptr<CImWidget> grip(CImWidget::CreateFromResource(kGripResource, nullptr, nullptr));
  if (!grip) return kResultCreateFailed;
  grip->SetVisible(1, 0);
  // The handler gets the bare pane pointer, so the pane must outlive the grip or at least its
  // presses.
  grip->SetLeftDownHandler(TrackDrag, reinterpret_cast<intptr_t>(this));
  if (!hasGripArea) {
    grip->SetPosition(0, 0, 0);
    // With no area named, the whole frame is the grip.
    SpanParent(grip.get(), width, height);
  } else if (gripArea.right == gripArea.left || gripArea.bottom == gripArea.top) {
    // An empty area, such as left and right both 10, hides the grip, but it is still made, so
    // m_grip is set.
    grip->SetVisible(0, 0);
  } else {
    grip->SetPosition(static_cast<float>(gripArea.left), static_cast<float>(gripArea.top), 0);
    grip->SetSize(static_cast<float>(gripArea.right - gripArea.left),
                  static_cast<float>(gripArea.bottom - gripArea.top), 0);
  }
  if (m_hasTitleBar) {
    if (CWidget* titleBar = CWidget::CreateFromResource(kTitleBarResource, nullptr, nullptr)) {
      // It takes its presses itself, and is the widget under the pointer
      // that a right click's menu looks for.
      titleBar->SetHitTestable(1);
      titleBar->SetLeftDownHandler(TitlePressCallback, reinterpret_cast<intptr_t>(this));
      titleBar->SetRightDownHandler(TitleRightPressCallback, reinterpret_cast<intptr_t>(this));
      if (grip->AddChild(titleBar, 0)) {
        // Not taken by the grip, so still ours to free; the build goes on without a title bar.
        delete titleBar;
      } else if (CWidget* close = titleBar->FindChildById(kCloseButtonId)) {
        // A modal pane gets no close button even when m_hasCloseButton is set; the one from the
        // resource is taken out.
        if (m_modal || !m_hasCloseButton) {
          if (CWidget* holder = close->GetParent()) holder->DeleteChild(close, 0);
        } else {
          m_closeButton = BindPaneCloseButton(close, this);
        }
      }
    }
  }
  // The plain pointers are kept because release() empties the owners before AddChild can refuse
  // the child.
  CImWidget* gripWidget = grip.get();
  CWidget* contentWidget = content.get();
  if (frame->AddChild(grip.release(), 0)) {
    delete gripWidget;
    // The control was bound to a widget below the grip, which is gone now, so it must not stay
    // behind.
    m_closeButton.reset();
    return kResultCreateFailed;
  }
  if (frame->AddChild(content.release(), 0)) {
    delete contentWidget;
    // The grip is already the frame's child here and goes with it; only the content has to be
    // deleted by hand.
    m_closeButton.reset();
    return kResultCreateFailed;
  }
  m_frame = frame.release();
  Link(m_frame);
  m_grip = gripWidget;
  m_content = contentWidget;
  // SetTitle looks for its text widget below m_grip, so this has to follow the assignments above.
  if (m_titleStringId != -1) {
    tCString title;
    if (CAppBase* app = GetApp()) app->GetString(title, m_titleStringId);
    if (!title.IsEmpty()) SetTitle(title, 0);
  }
  // This is the unscaled size: content of 300 by 200 at scale 1.5 passes 300 and 200 here, and the
  // 1.5 separately.
  m_frame->SetContentSizeDefault(width, height, 0);
  m_frame->SetScale(scale, 0, 1, 1);
  return 0;
}

// A remembered position wins; else the pane's own choice, else the centre
// of the area.
void CTN3Pane::PlaceFrame(CTN3PanelState* state) {
  PanePlacement placement;
  int kind = kPlacementMainWindow;
  // A state can exist without a position; unplaced marks that, and its x and y are then ignored.
  if (state && !state->unplaced) {
    placement.x = static_cast<float>(state->x);
    placement.y = static_cast<float>(state->y);
    kind = kPlacementMonitorAtPoint;
  } else if (GetDefaultPlacement(placement, kind) != kResultHandled) {
    placement.xCentre = 1;
    placement.yCentre = 1;
  }
  // A docked frame is placed by the main window whatever kind was chosen above.
  m_frame->PlaceOnScreen(placement, m_paletteWindow ? kind : kPlacementMainWindow, 0);
}

void CTN3Pane::SetTitle(tCString text, int present) {
  // Without a grip or a title text widget the call does nothing.
  if (!m_grip) return;
  if (auto* title = dynamic_cast<CTxWidget*>(m_grip->FindChildById(kTitleTextId)))
    title->SetText(text, 1, present);
}

int CTN3Pane::RefreshGrip() {
  if (!m_grip) return 0;
  CImage* image = GetImageResource(kGripImage, nullptr, nullptr);
  if (!image) return 0;
  // Nine-slice scaling fits the shared picture to the grip's own image without stretching the
  // corners. DecorateGrip has to follow, as it would otherwise be drawn over.
  if (CImage* own = m_grip->GetImage()) ScaleImageNineSlice(own, image, 1);
  DecorateGrip();
  if (m_frame) m_frame->UpdateWindowBounds(0);
  return 0;
}
