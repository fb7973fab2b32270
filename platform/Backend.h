#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/Monitors.h"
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
  // Input that arrives as time passes for a display without real time: the
  // next step of it, when the UI thread would wait or looks ahead and finds
  // nothing; draining what is queued takes no time. False when nothing is
  // left to arrive.
  virtual bool DeliverNextStep() { return false; }
  // Sleeps until a post or input wakes the thread. The lock guards the
  // queue and is held on entry and return; the condition is notified by
  // every post. A backend with its own event loop runs it here, unlocked.
  virtual void Block(std::unique_lock<std::mutex>& queueLock, std::condition_variable& posted) = 0;
  // Called from any thread after a post, so that a Block inside the display
  // system's loop returns.
  virtual void WakeUp() = 0;

  // False when the display cannot make the surface.
  virtual bool CreateNativeWindow(WindowHandle window, const WindowSpec& windowSpec) = 0;
  virtual void DestroyNativeWindow(WindowHandle window) = 0;
  virtual void Present(WindowHandle window, const uint32_t* pixels, int width, int height,
                       int stride) = 0;
  // The parts of presentation (Window.h); a display that cannot copy parts
  // shows the whole image.
  virtual void PresentRects(WindowHandle window, const uint32_t* pixels, int width, int height,
                            int stride, const WindowRect* /*rects*/, int /*count*/) {
    Present(window, pixels, width, height, stride);
  }
  virtual void ScrollFront(WindowHandle /*window*/, const WindowRect& /*source*/, int /*dx*/,
                           int /*dy*/) {}
  // Returns once the window shows what was presented to it, or after a
  // short wait. Nothing to do where a present shows at once.
  virtual void DrawPresentedNow(WindowHandle /*window*/) {}
  virtual void PresentLayered(WindowHandle window, const uint32_t* premultiplied, int width,
                              int height, int stride, int /*constantAlpha*/) {
    Present(window, premultiplied, width, height, stride);
  }

  // Read synchronously, so that polling loops see the state of this very
  // moment rather than what the queue has delivered so far. Mouse buttons
  // are virtual keys 1 (left), 2 (right) and 4 (middle), as pressed
  // physically, whatever the button swap.
  virtual bool IsKeyDown(int virtualKey) = 0;

  // The operations below have answers for a display that cannot do them, so
  // that a backend implements what it has.

  // The frame a window of the style gets around its client area.
  virtual FrameInsets GetFrameInsets(uint32_t /*style*/) { return {}; }
  // Moves and sizes the client area (screen pixels) and applies the style
  // (caption: decorated; sizing border: resizable; maximised bit). False
  // when the display refuses.
  virtual bool PlaceNativeWindow(WindowHandle /*window*/, const WindowRect& /*clientScreen*/,
                                 uint32_t /*style*/) {
    return true;
  }
  // A show command of Window.h.
  virtual void ShowNativeWindow(WindowHandle /*window*/, int /*showCommand*/) {}
  virtual void SetNativeWindowTitle(WindowHandle /*window*/, std::u16string_view /*title*/) {}
  virtual void RaiseNativeWindow(WindowHandle /*window*/) {}
  virtual void FlashNativeWindow(WindowHandle /*window*/) {}
  // Keyboard focus and activation asked for by the program; 0 for none.
  virtual void FocusNativeWindow(WindowHandle /*window*/) {}
  virtual void ActivateNativeWindow(WindowHandle /*window*/) {}
  // Files may be dropped on the window (text/uri-list) while accepted.
  virtual void SetNativeWindowAcceptsDrops(WindowHandle /*window*/, bool /*accept*/) {}

  // The monitors, primary first; false when unknown.
  virtual bool GetMonitors(std::vector<MonitorInfo>& /*out*/) { return false; }

  // The pointer in screen pixels.
  virtual bool GetPointerPosition(int& /*x*/, int& /*y*/) { return false; }
  virtual bool SetPointerPosition(int /*x*/, int /*y*/) { return false; }
  // Hides or shows the pointer over the program's windows.
  virtual void SetPointerVisible(bool /*visible*/) {}
  // One of the standard cursor ids of Cursor.h.
  virtual void SetPointerShape(int /*cursorId*/) {}
  virtual bool AreMouseButtonsSwapped() { return false; }
  // Every pointer event goes to the window until released, wherever the
  // pointer is; 0 releases.
  virtual void CapturePointer(WindowHandle /*window*/) {}
  // The character of the virtual key in the keyboard layout's first group,
  // upper-cased; 0 for a key without one. Without a keymap: letters,
  // digits and the space bar.
  virtual int GetKeyCharacter(int virtualKey);
  // The parts of the window that take the pointer (mask non-zero, one byte
  // a pixel, row after row); clicks elsewhere reach what lies below. Null
  // makes the whole window take it again.
  virtual void SetNativeInputShape(WindowHandle /*window*/, const uint8_t* /*mask*/,
                                   int /*width*/, int /*height*/) {}
  // Tells the window's input method whether its text is a number, so that
  // on-screen keyboards offer digits.
  virtual void SetNativeInputPurpose(WindowHandle /*window*/, bool /*numeric*/) {}
};

// The backend is not owned; null removes it.
void SetBackend(Backend* backend);
Backend* GetBackend();

// The display-free backend is taken when TINTORA_PLATFORM is "headless" or
// no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set).
bool IsHeadlessRequested();

}  // namespace platform
