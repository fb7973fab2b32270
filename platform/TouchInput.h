#pragma once
#include <cstdint>
#include <vector>

#include "platform/Messages.h"

namespace platform {

// Touch contacts of the display. A window with a stylus plug-in
// (StylusInput.h) takes them there; a window registered for touch gets the
// touch message (0x0240, wParam the number of records, lParam a handle to
// read them with); other windows ignore them.

inline constexpr uint32_t kTouchMove = 0x1;
inline constexpr uint32_t kTouchDown = 0x2;
inline constexpr uint32_t kTouchUp = 0x4;

// One contact's change, in hundredths of a screen pixel.
struct TouchRecord {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t id = 0;
  uint32_t flags = 0;
};

enum class TouchPhase { kDown, kMove, kUp };

bool RegisterTouchWindow(WindowHandle window);
bool UnregisterTouchWindow(WindowHandle window);
bool IsTouchWindow(WindowHandle window);
// The records of a touch message; false for a handle that is closed or
// unknown, or for a count that is not the message's.
bool GetTouchInputInfo(uintptr_t handle, int count, TouchRecord* out);
bool CloseTouchInputHandle(uintptr_t handle);

// For backends: a contact of the window changed; x and y are client pixels
// in hundredths.
void DeliverTouch(WindowHandle window, uint32_t id, TouchPhase phase, int32_t clientX100,
                  int32_t clientY100);

}  // namespace platform
