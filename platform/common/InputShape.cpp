/*
 * Passes a window's input shape and input purpose to the backend, and records whether the shape
 * leaves the pointer anything to hit.
 */
#include <algorithm>

#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/common/Registry.h"

namespace platform {

void SetWindowInputShape(WindowHandle window, const uint8_t* mask, int width, int height) {
  Backend* backend = GetBackend();
  if (!backend || !IsWindowHandle(window) || width < 0 || height < 0) return;
  const size_t pixels = static_cast<size_t>(width) * height;
  // No mask means the window takes the pointer; a mask of zero bytes only, or one without pixels,
  // means it does not.
  detail::SetTakesPointer(
      window, !mask || std::any_of(mask, mask + pixels, [](uint8_t pixel) { return pixel != 0; }));
  backend->SetNativeInputShape(window, mask, width, height);
}

void SetWindowInputPurpose(WindowHandle window, bool numeric) {
  Backend* backend = GetBackend();
  if (!backend || !IsWindowHandle(window)) return;
  backend->SetNativeInputPurpose(window, numeric);
}

}  // namespace platform
