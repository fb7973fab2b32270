/*
 * Lets the user frame a part of the main window and hands that part as a picture to the pane that
 * asked. Refresh centres the viewfinder and turns solo mode on; a button or key then closes the
 * pane with an id as the choice. OnClosed stores this choice and the framed rectangle, and
 * OnHidden starts the capture that uses both, so OnClosed has to run first. The capture also turns
 * solo mode off again.
 */
#include "ui/dialogs/CustomPresetIconCreator.h"

#include <memory>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/dialogs/IconCapture.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
constexpr uint32_t kMessageSound = 0xFF00001Fu;
constexpr int kOpeningSound = 2;

}  // namespace

CTN3CustomPresetIconCreator::CTN3CustomPresetIconCreator() : CTN3Pane(kPaneId) {
  m_modal = 1;
  m_hasTitleBar = 0;
  m_hasFrameMenu = 0;
  m_hasCloseButton = 0;
  m_hasShadow = 0;
}

CTN3CustomPresetIconCreator::~CTN3CustomPresetIconCreator() { m_controls.Clear(); }

// The controls are bound to widgets, so the list is emptied before the base class takes the
// widgets down.
int CTN3CustomPresetIconCreator::DestroyWidgets() {
  m_controls.Clear();
  return CTN3Pane::DestroyWidgets();
}

int CTN3CustomPresetIconCreator::Build(int64_t, int64_t) {
  // The pane travels as an integer and OnKey casts it back, so it must outlive the frame's use of
  // this handler.
  m_frame->SetKeyDownHandler(OnKey, reinterpret_cast<intptr_t>(this));
  if (CWidget* ok = m_content->FindChildById(kOkButton))
    m_controls.Bind<CTN3PushButton>(ok, this, kOkLabel, -1);
  if (CWidget* cancel = m_content->FindChildById(kCancelButton))
    m_controls.Bind<CTN3PushButton>(cancel, this, kCancelLabel, -1);
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return 0;
}

// The window's centre goes on the main window's centre.
int CTN3CustomPresetIconCreator::Refresh(int, int, int64_t, int64_t) {
  m_controls.ResetHighlights();
  // Clears any earlier choice, so that hiding without a new OK sends no picture.
  m_choice = 0;
  CTN3UIManager* manager = GetUIManager();
  if (manager) ApplyTint(manager->GetInterfaceTint(), 0);
  const CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr;
  if (backdrop && m_frame) {
    // The framed window is centred, not the pane: with insets of 14 left and 56 right its centre
    // lies 21 pixels left of the content's. For a backdrop 1000 wide and a window from 100 to 300,
    // the shift is 500 - 200 = 300.
    const tCRect window = GetCaptureRect();
    MoveWindowBy(backdrop->GetWidth() / 2 - (window.left + window.right) / 2,
                 backdrop->GetHeight() / 2 - (window.top + window.bottom) / 2);
  }
  if (manager) manager->ExecuteCommand(kSetPanelSoloMode, CommandParameter::Integer(1), this);
  SendToBackdrop(kMessageSound, this, kOpeningSound);
  return 0;
}

void CTN3CustomPresetIconCreator::MoveWindowBy(int dx, int dy) {
  if (!m_frame) return;
  const tCRect& frame = m_frame->GetFrame();
  m_frame->SetPosition(static_cast<float>(frame.left + dx), static_cast<float>(frame.top + dy), 0);
}

int CTN3CustomPresetIconCreator::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t, int) {
  if (code != kMessageControlClick) return 0;
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!control) return 0;
  const int id = control->GetControlId();
  if (id == kOkButton || id == kCancelButton) Close(1, 1, id, 0);
  return 0;
}

// Enter closes with the OK id. Escape closes with 0, which matches no button, so nothing is
// captured. Other keys return 0 and leave handled untouched.
int CTN3CustomPresetIconCreator::OnKey(intptr_t data, CWidget* widget, CWidget** handled,
                                       int key) {
  auto* creator = reinterpret_cast<CTN3CustomPresetIconCreator*>(data);
  if (key != kEnterKey && key != kEscapeKey) return 0;
  if (handled) *handled = widget;
  return key == kEnterKey ? creator->Close(0, 1, kOkButton, 0) : creator->Close(1, 1, 0, 0);
}

// The window is taken where it stood when the choice was made.
int CTN3CustomPresetIconCreator::OnClosed(int64_t first, int64_t) {
  m_choice = static_cast<int>(first & 0xFFFF'FFFF);
  m_chosenRect = GetCaptureRect();
  return 0;
}

void CTN3CustomPresetIconCreator::OnHidden() { CaptureIcon(); }

void CTN3CustomPresetIconCreator::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  if (redraw && m_content) m_content->Present();
}

// The content's place in the frame, added to the frame's place in the main
// window; the viewfinder is not scaled or turned.
tCRect CTN3CustomPresetIconCreator::GetCaptureRect() const {
  if (!m_content || !m_frame) return {};
  tCPoint at = m_frame->GetTopLeft();
  // Adds up the offsets of the content and its parents, stopping at the frame, whose position is
  // already counted. With the frame at 100, 50 and a 300 by 200 content at its origin, the result
  // is 114, 94, 344, 234.
  for (const CWidget* widget = m_content; widget && widget != m_frame; widget = widget->GetParent())
    at = at + widget->GetTopLeft();
  return {at.x + kInsetLeft, at.y + kInsetTop, at.x + m_content->GetWidth() - kInsetRight,
          at.y + m_content->GetHeight() - kInsetBottom};
}

// The pixels come from the window image the program presented, never from
// the screen: only the program's own window is read.
int CTN3CustomPresetIconCreator::CaptureIcon() {
  // The choice is taken and cleared at once, so a second call cannot send the picture again.
  const int choice = m_choice;
  m_choice = 0;
  CTN3UIManager* manager = GetUIManager();
  CBackdrop* backdrop = manager ? manager->GetBackdrop() : nullptr;
  if (choice == kOkButton && m_requester && backdrop && backdrop->GetImage()) {
    std::unique_ptr<CImage> mask(CreateImageFromResourceId(kMaskImage, nullptr, nullptr));
    std::unique_ptr<CImage> picture =
        CaptureWindowPixels(*backdrop->GetImage(), m_chosenRect, mask.get());
    // The pane that asked may have gone while the viewfinder was open, hence the check. The
    // picture is destroyed at the end of this block, so the receiver must copy what it wants to
    // keep during the call.
    if (picture && (!manager || manager->IsLiveTarget(m_requester)))
      m_requester->OnMessage(kMessageIconMade, this, PayloadOf(picture.get()), 1);
  }
  // Runs after Cancel or a failed capture too; otherwise the solo mode set in Refresh would stay
  // on.
  if (manager) manager->ExecuteCommand(kSetPanelSoloMode, CommandParameter::Integer(0), this);
  return 0;
}
