#include "platform/Backend.h"
#include "platform/Window.h"

namespace platform {

void SetWindowInputShape(WindowHandle window, const uint8_t* mask, int width, int height) {
  Backend* backend = GetBackend();
  if (!backend || !IsWindowHandle(window) || width < 0 || height < 0) return;
  backend->SetNativeInputShape(window, mask, width, height);
}

void SetWindowInputPurpose(WindowHandle window, bool numeric) {
  Backend* backend = GetBackend();
  if (!backend || !IsWindowHandle(window)) return;
  backend->SetNativeInputPurpose(window, numeric);
}

}  // namespace platform
