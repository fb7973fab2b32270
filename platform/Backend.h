#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/Window.h"

namespace platform {

// What a display system gives the platform layer: window surfaces, input
// that becomes queued messages, and the way a waiting UI thread sleeps. The
// queue and the window handles are the layer's own; a backend only feeds
// them. Without an installed backend windows have no surface and a wait
// sleeps on the queue alone.
class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* GetName() const = 0;

  // Turns input that has arrived into queued messages; called before every
  // peek and wait on the UI thread.
  virtual void DeliverPendingInput() = 0;
  // Sleeps until a post or input wakes the thread. The lock guards the
  // queue and is held on entry and return; the condition is notified by
  // every post. A backend with its own event loop runs it here, unlocked.
  virtual void Block(std::unique_lock<std::mutex>& queueLock, std::condition_variable& posted) = 0;
  // Called from any thread after a post, so that a Block inside the display
  // system's loop returns.
  virtual void WakeUp() = 0;

  // False when the display cannot make the surface.
  virtual bool CreateNativeWindow(WindowHandle window, const WindowSpec& spec) = 0;
  virtual void DestroyNativeWindow(WindowHandle window) = 0;
  virtual void Present(WindowHandle window, const uint32_t* pixels, int width, int height,
                       int stride) = 0;

  // Read synchronously, so that polling loops see the state of this very
  // moment rather than what the queue has delivered so far.
  virtual bool IsKeyDown(int virtualKey) = 0;
};

// The backend is not owned; null removes it.
void SetBackend(Backend* backend);
Backend* GetBackend();

// The display-free backend is taken when TINTORA_PLATFORM is "headless" or
// no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set).
bool IsHeadlessRequested();

}  // namespace platform
