/*
 * Shows a line of text beside the pointer and takes it away once the pointer leaves the spot.
 * ShowText sizes the tip, records the pointer as the anchor, places the window and arms the tip.
 * From then on each frame tick compares the pointer with that anchor, and a move that is too long
 * disarms and closes the tip.
 */
#include "ui/kit/ToolTip.h"

#include <cstdlib>

#include "framework/app/AppBase.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/PaletteWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/ControlToolTip.h"
#include "ui/manager/UIManager.h"

namespace {

tCPoint CursorPosition() {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  return point;
}

}  // namespace

CTN3ToolTip::CTN3ToolTip() : CTN3ToolTipPane(kPaneId) {
  m_followsPanelScale = 0;
  m_modal = 0;
  m_hasFrameMenu = 0;
  m_hasCloseButton = 0;
}

int CTN3ToolTip::Build(int64_t, int64_t) {
  m_frame->SetTickHandler(OnFrameTick, reinterpret_cast<intptr_t>(this));
  m_background = dynamic_cast<CRoRectWidget*>(m_content->FindChildById(kBackgroundId));
  if (!m_background) return kResultCreateFailed;
  const CTN3UIManager* manager = GetUIManager();
  // The fixed colour serves only when there is no manager to ask; ApplyTint replaces it later.
  m_background->SetFillColour(manager ? manager->GetInterfaceTint() : 0xFFD3FF4Cu, 1, 0);
  m_tipText = dynamic_cast<CTxWidget*>(m_content->FindChildById(kTextId));
  if (!m_tipText) return kResultCreateFailed;
  if (m_grip) m_grip->SetVisible(0, 0);
  // The tip never takes the pointer: a click on it reaches the control.
  if (auto* window = dynamic_cast<CPaletteWindow*>(m_paletteWindow)) window->SetTakesPointer(0);
  m_frame->UpdateWindowBounds(0);
  m_frame->RefreshEffects(0);
  return 0;
}

int CTN3ToolTip::Refresh(int, int, int64_t first, int64_t second) {
  // Only when both parameters are zero is the tip refused; a second parameter alone shows an empty
  // text.
  if (!first && !second) return kResultHandled;
  const tCString* text = PointerOf<const tCString>(first);
  ShowText(text ? *text : tCString(), 0, 1);
  return 0;
}

int CTN3ToolTip::TextWidth() const {
  return m_tipText ? m_tipText->GetRenderer().GetTextWidth(m_tipText->GetText()) : 0;
}

tCPoint CTN3ToolTip::Placement(tCPoint anchor, int textWidth, const tCRect& workArea) {
  tCPoint place = anchor;
  // With a work area ending at 1920, an anchor at 1850 and a text 100 wide, the box would end at
  // 1990, so the tip moves left by 70 to 1780.
  const int right = anchor.x + textWidth + kBoxMargin;
  const int bottom = anchor.y + kBoxHeight;
  if (right > workArea.right) place.x -= right - workArea.right;
  if (bottom > workArea.bottom) place.y -= bottom - workArea.bottom;
  return place;
}

int CTN3ToolTip::ShowText(tCString text, int update, int move) {
  if (m_tipText) {
    // The text goes in first, because TextWidth measures what the widget holds.
    m_tipText->SetText(text, 1, 0);
    SetWidth(TextWidth() + kTextMargin, 0);
  }
  m_anchor = CursorPosition();
  tCRect workArea;
  GetMonitorRectAt(workArea, m_anchor.x, m_anchor.y, 0);
  const tCPoint place = Placement(m_anchor, TextWidth(), workArea);
  // A floating frame's place is its window's: the frame moves, and the
  // window is fitted to it where it now stands.
  if (move && m_frame && m_paletteWindow) {
    // The frame moves by a distance, not to a place: from a window at (100, 100) to a place at
    // (300, 250) it is (200, 150).
    const tCPoint by = place - m_paletteWindow->GetScreenOrigin();
    m_frame->MoveCentreBy(tCPointF(static_cast<float>(by.x), static_cast<float>(by.y)), 1, 0);
  }
  if (m_frame) {
    m_frame->UpdateWindowBounds(0);
    m_frame->RefreshEffects(0);
  }
  if (update && m_content) m_content->Present();
  // Armed only now that the anchor is new; a tick that compared with the old one could close the
  // tip at once.
  m_armed = 1;
  return 0;
}

int CTN3ToolTip::OnFrameTick(intptr_t tip, CWidget* widget) {
  // The pointer is checked before the fade step, whose result is the handler's answer.
  reinterpret_cast<CTN3ToolTip*>(tip)->OnToolTipTick();
  return FadeTick(tip, widget);
}

int CTN3ToolTip::OnToolTipTick() {
  if (!m_armed) return 0;
  const tCPoint pointer = CursorPosition();
  // Each axis is tested alone: from an anchor at x 100, a pointer at 104 keeps the tip and one at
  // 105 closes it.
  if (std::abs(pointer.x - m_anchor.x) > kMoveTolerance ||
      std::abs(pointer.y - m_anchor.y) > kMoveTolerance) {
    // Disarmed before closing, so that later ticks do not ask for the close again.
    m_armed = 0;
    Close(1, 1, 0, 0);
  }
  return 0;
}

// Resting on the same control again shows its tip again.
void CTN3ToolTip::OnHidden() { ForgetToolTipControls(); }

void CTN3ToolTip::ApplyTint(uint32_t tint, int present) {
  if (m_background) m_background->SetFillColour(tint, 1, present);
}
