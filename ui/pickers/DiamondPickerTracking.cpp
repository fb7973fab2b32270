/*
 * Turns a left-button press on the hue ring or the diamond into HLS values and reports the
 * resulting colour. TrackPointer picks at once, then gives FollowCursor to the modal loop, which
 * leads back to PickAt with the cursor in the widget's own coordinates. While the picker is greyed
 * nothing is picked: a press on the diamond is just remembered in m_greyedDiamondPressed, and
 * EndPick turns it into a command after the loop.
 */
#include "framework/app/AppBase.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/WidgetWatch.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/manager/UIManager.h"
#include "ui/pickers/DiamondGeometry.h"
#include "ui/pickers/DiamondPicker.h"
#include "ui/pickers/PickerColour.h"

namespace {

tCPoint CursorIn(CWidget* widget) {
  tCPoint point;
  if (CAppBase* app = GetApp()) app->GetCursorPos(point);
  widget->RootToLocalPoint(point);
  return point;
}

int FollowCursor(intptr_t picker, CWidget* widget) {
  reinterpret_cast<CDiamondPicker*>(picker)->PickAt(widget, CursorIn(widget));
  return 0;
}

}  // namespace

int CDiamondPicker::PickAt(CWidget* widget, tCPoint point) {
  // An unmoved cursor ends here, so the same colour is not reported over and over during a drag.
  if (!widget || point == m_lastPick) return 0;
  m_lastPick = point;
  const float x = static_cast<float>(point.x);
  const float y = static_cast<float>(point.y);
  if (widget == m_hueRing || widget == m_ringFrame) {
    if (m_greyed) return 0;
    m_hue = RingHueAt(x - static_cast<float>(widget->GetWidth()) * 0.5f,
                      y - static_cast<float>(widget->GetHeight()) * 0.5f);
  } else if (widget == m_diamond) {
    if (m_greyed) {
      m_greyedDiamondPressed = true;
      return 0;
    }
    // Measured from the middle pixel: in a diamond 101 pixels wide the centre is x = 50.
    const SLightnessSaturation picked =
        DiamondPickAt(x - static_cast<float>(widget->GetWidth() - 1) / 2.0f,
                      y - static_cast<float>(widget->GetHeight() - 1) / 2.0f, HalfDiagonal());
    m_lightness = picked.lightness;
    m_saturation = picked.saturation;
  } else {
    return 0;
  }
  return Report();
}

int CDiamondPicker::Report() {
  const PixelARGB colour = ColourFromHls(m_hue, m_lightness, m_saturation);
  if (m_owner) return m_owner->OnMessage(kMessagePicked, this, colour, 1);
  return SendToBackbone(kMessagePaintColour, this, colour);
}

int CDiamondPicker::EndPick() {
  if (!m_greyedDiamondPressed) return 0;
  // Cleared before the command goes out, so one press sends it once at most.
  m_greyedDiamondPressed = false;
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  int32_t off = 0;
  return manager->ExecuteCommand(kSetAutoTraceCommand, CommandParameter::Record(&off), nullptr);
}

// The press picks at once, so that a click picks too; the drag follows in
// the shared pointer loop, which also ends on a lost release.
int CDiamondPicker::TrackPointer(intptr_t data, CWidget* widget, CWidget** handled, tCPoint) {
  auto* picker = reinterpret_cast<CDiamondPicker*>(data);
  if (!picker || !widget) return 0;
  if (handled) *handled = widget;
  // Forgets where the last drag ended, so that a new press on that spot still picks.
  picker->m_lastPick = {0, 0};
  picker->m_greyedDiamondPressed = false;
  picker->PickAt(widget, CursorIn(widget));
  // The watch has to start before the loop, while the widget still exists.
  const CWidgetWatch watch(widget);
  CModalPointerLoop::Run(widget, CModalPointerLoop::kLeftButton, FollowCursor, data);
  // A picker whose widgets went meanwhile went with them.
  if (watch.IsAlive()) picker->EndPick();
  // The handled word says the press was taken; the result is the event's.
  return 0;
}
