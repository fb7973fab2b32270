#pragma once
#include <gdk/gdk.h>

#include <array>
#include <cstdint>

#include "platform/TouchInput.h"

namespace platform::gtk {

// A touchpad pinch has no fingers of its own on screen; it is handed on as
// two contacts on either side of its centre, so that the touch paths see
// the pan, zoom and turn as two fingers would make them.
class TouchpadPinch {
 public:
  // The contact ids of a pinch, apart from the touch sequences'.
  static constexpr uint32_t kFirstContact = 0xFFFFFF00u;
  // The contacts lie this far from the centre at scale 1, in pixels.
  static constexpr double kRadius = 100.0;

  struct Contact {
    uint32_t id;
    TouchPhase phase;
    int32_t x100;  // client pixels in hundredths
    int32_t y100;
  };

  // One pinch event: the centre at the begin (client pixels), its moves
  // after, the turn in degrees since the last event (clockwise on screen)
  // and the scale since the begin.
  std::array<Contact, 2> Step(GdkTouchpadGesturePhase phase, double x, double y, double dx,
                              double dy, double angleDelta, double scale);

 private:
  double m_x = 0.0;
  double m_y = 0.0;
  double m_angle = 0.0;
};

}  // namespace platform::gtk
