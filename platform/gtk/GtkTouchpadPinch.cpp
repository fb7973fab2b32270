/*
 * Keeps the centre and angle of a touchpad pinch from event to event and places two touch contacts
 * opposite each other about that centre.
 */
#include "platform/gtk/GtkTouchpadPinch.h"

#include <cmath>
#include <numbers>

namespace platform::gtk {

namespace {

int32_t Hundredths(double value) { return static_cast<int32_t>(std::lround(value * 100.0)); }

}  // namespace

std::array<TouchpadPinch::Contact, 2> TouchpadPinch::Step(GdkTouchpadGesturePhase phase,
                                                          double x, double y, double dx,
                                                          double dy, double angleDelta,
                                                          double scale) {
  TouchPhase touch = TouchPhase::kMove;
  switch (phase) {
    case GDK_TOUCHPAD_GESTURE_PHASE_BEGIN:
      touch = TouchPhase::kDown;
      m_x = x;
      m_y = y;
      m_angle = 0.0;
      break;
    case GDK_TOUCHPAD_GESTURE_PHASE_UPDATE:
      // Moves and turns arrive as differences and are summed, while the scale is already relative
      // to the begin and is used as it comes.
      m_x += dx;
      m_y += dy;
      m_angle += angleDelta;
      break;
    // End and cancel both lift the contacts, at the last centre and angle.
    default:
      touch = TouchPhase::kUp;
      break;
  }
  // For a centre of (300, 200), a turn of 90 degrees and scale 2, the offset is (0, 200): the
  // contacts are at (30000, 0) and (30000, 40000) in hundredths.
  const double radians = m_angle * std::numbers::pi / 180.0;
  const double reach = kRadius * scale;
  const double offsetX = std::cos(radians) * reach;
  const double offsetY = std::sin(radians) * reach;
  return {Contact{kFirstContact, touch, Hundredths(m_x - offsetX), Hundredths(m_y - offsetY)},
          Contact{kFirstContact + 1, touch, Hundredths(m_x + offsetX), Hundredths(m_y + offsetY)}};
}

}  // namespace platform::gtk
