/*
 * Builds the tracing panel's controls over its layout widgets and keeps them in step with the
 * tracing manager. The Update methods each redraw one control, from a value handed in or from a
 * query to the backbone. Refresh fills everything by query, while OnControlEvent hands on what a
 * message carries. Clicks and dial moves leave as commands or messages and change no control here;
 * the display follows when the matching message arrives. The dial lives in its own member outside
 * m_controls and may be null, so code that uses it tests it first.
 */
#include "ui/panes/TracingPane.h"

#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/RectHelpers.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "ui/kit/Button.h"
#include "ui/kit/DialControl.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PaneText.h"

namespace {

// The tracing manager's messages the pane asks and follows.
constexpr uint32_t kMessageSetImage = 0xFF000028u;
// The show, scale mode and opacity codes work both ways: the pane hears them as news of a change
// and sends them itself as queries.
constexpr uint32_t kMessageShow = 0xFF000029u;
constexpr uint32_t kMessageGetImage = 0xFF00002Bu;
constexpr uint32_t kMessageClear = 0xFF00002Cu;
constexpr uint32_t kMessageScaleMode = 0xFF00002Du;
constexpr uint32_t kMessageOpacity = 0xFF00002Eu;
constexpr uint32_t kMessageBeginTransform = 0xFF001121u;
// Only the placements that follow the canvas can be moved and scaled.
constexpr int kFirstMovableMode = 3;
constexpr int kLastMovableMode = 4;

}  // namespace

CTN3TracingPane::CTN3TracingPane() {
  m_layoutId = kPaneId;
  m_stateTag = kStateTag;
}

CTN3TracingPane::~CTN3TracingPane() { m_dial.reset(); }

int CTN3TracingPane::DestroyWidgets() {
  // The dial is not in m_controls, so it is dropped here, ahead of the base class's own clean-up.
  m_dial.reset();
  return CTN3ControlPane::DestroyWidgets();
}

int CTN3TracingPane::GetDefaultPlacement(PanePlacement& placement, int& kind) {
  return PlaceAtPointer(placement, kind);
}

// Fails only when the required image is missing. A missing preview is reported and ends the build
// with 0, leaving the buttons and the dial unmade. The widgets after it are optional and are
// skipped when the layout lacks them.
int CTN3TracingPane::BuildControls(int64_t, int64_t) {
  if (!GetImageResource(kRequiredImage, nullptr, nullptr)) return kResultCreateFailed;
  if (CWidget* menuWidget = CImWidget::CreateFromResource(kFrameMenuButtonId, nullptr, nullptr)) {
    auto* button = new (std::nothrow) CTN2Button();
    // The chain stops at the first failure, so the header is offered the button only after Create
    // has succeeded.
    if (!button || button->Create(menuWidget, this, 0, kFrameMenuButtonId) ||
        AddHeaderControl(button)) {
      delete button;
      delete menuWidget;
    }
  }
  CWidget* preview = m_body ? m_body->FindChildById(kPreviewId) : nullptr;
  if (!preview) {
    ReportError(kResultResourceNotFound, PaneText(kBuildFailedText));
    return 0;
  }
  AddOverlayImageChild(preview, 0);
  auto previewButton = std::unique_ptr<CTN2Button>(new (std::nothrow) CTN2Button());
  // A click on the preview acts through this command id, which is why OnControlClicked has no case
  // for the preview.
  if (previewButton) previewButton->SetCommandId(static_cast<int>(kLoadCommand));
  if (!previewButton || previewButton->Create(preview, this, 0, kPreviewId) ||
      m_controls.Add(std::move(previewButton))) {
    ReportError(kResultResourceNotFound, PaneText(kBuildFailedText));
    return 0;
  }
  CTN3ControlList::LetEventsThrough(preview);
  // A label of 0 marks a button that shows its picture without text.
  const struct {
    int id;
    int picture;
    int label;
  } buttons[] = {{kMenuButtonId, kMenuPicture, 0},
                 {kVisibilityButtonId, kVisibilityPictures, kVisibilityLabel},
                 {kTransformButtonId, kTransformPicture, kTransformLabel}};
  for (const auto& row : buttons) {
    CWidget* widget = m_body->FindChildById(row.id);
    if (!widget) continue;
    auto* button = m_controls.Bind<CTN3PushButton>(widget, this, row.picture, row.id);
    if (button && row.label) button->SetLabelTextAndFit(PaneText(row.label), 0);
  }
  if (CWidget* widget = m_body->FindChildById(kDialId)) {
    m_dial.reset(new (std::nothrow) CTN3DialControl());
    int32_t label = kDialLabel;
    // A dial that cannot be made goes back to null, which the other methods take as having no
    // dial.
    if (!m_dial || m_dial->Create(widget, this, PayloadOf(&label), kDialId))
      m_dial.reset();
    else
      CTN3ControlList::LetEventsThrough(widget);
  }
  return 0;
}

int CTN3TracingPane::Refresh(int, int, int64_t, int64_t) {
  // Null, -1.0 and -1 make the Update methods ask the backbone, so nothing left from an earlier
  // showing is used.
  UpdatePreview(nullptr, 0);
  UpdateOpacityDial(-1.0f, 0);
  UpdateVisibilityButton(0);
  UpdateTransformButton(-1, 0);
  return 0;
}

int CTN3TracingPane::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case kMessageSetImage:
      UpdatePreview(PointerOf<CImage>(payload), 1);
      break;
    case kMessageClear:
      // Null makes UpdatePreview ask for the picture again; when none comes back, the face stays
      // plain kNoPicture.
      UpdatePreview(nullptr, 1);
      break;
    case kMessageShow:
      // The payload is not read; the button asks for the current state instead.
      UpdateVisibilityButton(1);
      break;
    case kMessageScaleMode:
      if (const auto* mode = PointerOf<int32_t>(payload)) UpdateTransformButton(*mode, 1);
      break;
    case kMessageOpacity:
      if (const auto* value = PointerOf<float>(payload)) UpdateOpacityDial(*value, 1);
      break;
    case CTN3DialControl::kMessageValueChosen:
      // The sender test keeps out the same message from another dial. The chosen value only goes
      // out as a command; this dial is not set here.
      if (m_dial && sender == m_dial.get()) {
        const auto* value = PointerOf<float>(payload);
        if (CTN3UIManager* manager = GetUIManager(); manager && value)
          manager->ExecuteCommand(kSetOpacityCommand, CommandParameter::Real(*value), this);
      }
      break;
    default:
      break;
  }
  return 0;
}

int CTN3TracingPane::OnControlClicked(CTN2Control* control, int64_t) {
  if (!control) return 0;
  switch (control->GetControlId()) {
    case kFrameMenuButtonId:
    case kMenuButtonId:
      ShowTracingMenu(control);
      break;
    case kVisibilityButtonId:
      if (CTN3UIManager* manager = GetUIManager())
        manager->ExecuteCommand(kToggleVisibilityCommand, CommandParameter(), this);
      break;
    case kTransformButtonId:
      SendToBackbone(kMessageBeginTransform, this, 0);
      break;
    default:
      break;
  }
  return 0;
}

void CTN3TracingPane::ShowTracingMenu(CTN2Control* control) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  if (!menus) return;
  CTN3MenuInfo info;
  info.descriptionId = kTracingMenu;
  info.anchorWidget = control->GetWidget();
  info.anchorPlacement = CTN3MenuInfo::kBottomLeft;
  menus->ShowPopupMenu(&info, this);
}

int CTN3TracingPane::OnTintChanged(uint32_t colour) {
  if (m_dial) m_dial->SetTint(colour, 0);
  return 0;
}

CTN2Control* CTN3TracingPane::FindOtherControl(int id) {
  return id == kDialId ? m_dial.get() : nullptr;
}

void CTN3TracingPane::UpdatePreview(CImage* picture, int present) {
  auto* preview = dynamic_cast<CImWidget*>(m_body ? m_body->FindChildById(kPreviewId) : nullptr);
  if (!preview || !preview->GetImage()) return;
  if (!picture) QueryBackbone(kMessageGetImage, this, PayloadOf(&picture));
  // Decompressing comes before the face is fetched, so that the navigator below works on the
  // decompressed image.
  if (preview->IsImageCompressed()) preview->DecompressImage();
  CImage* face = preview->GetImage();
  CImNav out(face);
  if (!out.IsValid()) return;
  // The whole face is filled first, because the fitted picture may leave margins and the previous
  // picture must not show in them.
  out.Fill(kNoPicture);
  if (picture && picture->HasPixels()) {
    tCRect fitted;
    FitRectCentred(&fitted, tCRect(0, 0, picture->GetWidth(), picture->GetHeight()),
                   tCRect(0, 0, face->GetWidth(), face->GetHeight()));
    CImNav into(face, &fitted);
    CImNav from(picture);
    if (into.IsValid() && from.IsValid()) ResampleNavBilinear(&into, &from, 1);
  }
  preview->RefreshEffects(present);
}

void CTN3TracingPane::UpdateVisibilityButton(int present) {
  int32_t shown = -1;
  QueryBackbone(kMessageShow, this, PayloadOf(&shown));
  // Still -1 means nobody answered, which counts as shown. Frame 0 is the picture for shown, frame
  // 1 for hidden.
  if (shown == -1) shown = 1;
  if (auto* button = dynamic_cast<CTN3PushButton*>(FindControl(kVisibilityButtonId)))
    button->SetChildImageFrame(shown ? 0 : 1, present);
}

void CTN3TracingPane::UpdateTransformButton(int mode, int present) {
  if (mode == -1) QueryBackbone(kMessageScaleMode, this, PayloadOf(&mode));
  // An unanswered query leaves mode at -1, outside the range, so the button goes inactive. Modes 3
  // and 4 activate it; 2 and 5 do not.
  const bool movable = mode >= kFirstMovableMode && mode <= kLastMovableMode;
  if (CTN2Control* button = FindControl(kTransformButtonId))
    button->SetActive(movable ? 1 : 0, 1, present);
}

void CTN3TracingPane::UpdateOpacityDial(float value, int present) {
  if (!m_dial) return;
  // A failed query leaves the dial at its old value. A value such as 0.4 skips the query and goes
  // straight to the dial.
  if (value == -1.0f && QueryBackbone(kMessageOpacity, this, PayloadOf(&value))) return;
  m_dial->HandleControlMessage(CTN3DialControl::kMessageValue, this, PayloadOf(&value), 1);
  if (present && IsShown())
    if (CWidget* main = GetMainWidget()) main->Present();
}
