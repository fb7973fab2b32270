/*
 * Holds a record for each window the program makes and keeps it in step with the native window
 * behind it. Calls usually look the window up under one mutex, work on a copy of its record, and
 * talk to the backend or the window procedure with the mutex released, so that a procedure may
 * call back in here. Changes reported from the desktop post their messages, while the program's
 * own changes send them directly. Damage gathers in the record as a single rectangle until it is
 * validated. Without a backend the records alone carry the state.
 */
#include "platform/Window.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/Backend.h"
#include "platform/Cursor.h"
#include "platform/FileDrop.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowFocus.h"
#include "platform/common/Registry.h"

namespace platform {

namespace {

using detail::WindowRecord;

// Guards gWindows. It is not recursive, so code that holds it, including a change passed to
// Update, must not call FindWindow, Update or anything built on them.
std::mutex gWindowsMutex;
std::map<WindowHandle, WindowRecord> gWindows;
// Starts at 1 because 0 stands for no window. Numbers are handed out in rising order and not given
// back, even when creation fails.
std::atomic<WindowHandle> gNextHandle{1};
// A larger number lies nearer the top; creating or raising a window takes the next one.
std::atomic<uint64_t> gNextZOrder{1};
std::atomic<WindowHandle> gFocus{0};
std::atomic<WindowHandle> gActive{0};

// Rectangles that do not overlap give crossed edges, such as left 50 with right 40, so the caller
// has to test the result for emptiness.
WindowRect Clipped(const WindowRect& rect, const WindowRect& client) {
  return {std::max(rect.left, client.left), std::max(rect.top, client.top),
          std::min(rect.right, client.right), std::min(rect.bottom, client.bottom)};
}

// The smallest rectangle holding both: (0, 0, 10, 10) and (90, 90, 100, 100) give (0, 0, 100,
// 100). An empty one is passed over, since its zero edges would otherwise stretch the result to
// the origin.
WindowRect Around(const WindowRect& a, const WindowRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

int Width(const WindowRect& r) { return r.right - r.left; }
int Height(const WindowRect& r) { return r.bottom - r.top; }

FrameInsets InsetsOf(uint32_t style) {
  Backend* backend = GetBackend();
  return backend ? backend->GetFrameInsets(style) : FrameInsets{};
}

// A thread waiting for messages must see the paint that is now due.
void WakeOwner(ThreadId owner) {
  detail::ThreadQueue& queue = detail::QueueOf(owner);
  { std::lock_guard<std::mutex> lock(queue.mutex); }
  // Taking and dropping the queue's mutex first means that a thread which has checked its queue
  // but not yet gone to sleep is waiting by now, so it cannot miss this notification.
  queue.posted.notify_all();
  if (Backend* backend = GetBackend()) backend->WakeUp();
}

// Applies a change to a known window under the lock; false for an unknown one.
template <class Change>
bool Update(WindowHandle window, Change change) {
  std::lock_guard<std::mutex> lock(gWindowsMutex);
  const auto it = gWindows.find(window);
  if (it == gWindows.end()) return false;
  change(it->second);
  return true;
}

// An unknown window, 0 included, does not count as refusing, which lets SetFocus and
// SetActiveWindow go on to clear the current one.
bool RefusesFocus(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record) && !record.takesFocus;
}

void SendActivation(WindowHandle previous, WindowHandle next, bool post) {
  const auto deliver = [post](WindowHandle window, uintptr_t active, WindowHandle other) {
    if (post)
      PostMessage(window, kMessageNcActivate, active, static_cast<intptr_t>(other));
    else
      SendMessage(window, kMessageNcActivate, active, static_cast<intptr_t>(other));
  };
  // The window losing activation hears first. Each gets the other's handle in lParam, and wParam
  // is 0 for the loser and 1 for the gainer; a handle of 0 on either side is skipped.
  if (previous) deliver(previous, 0, next);
  if (next) deliver(next, 1, previous);
}

}  // namespace

namespace detail {

// Hands out a copy, so the caller may use it without the mutex, but it does not follow later
// changes to the window.
bool FindWindow(WindowHandle window, WindowRecord& out) {
  std::lock_guard<std::mutex> lock(gWindowsMutex);
  const auto it = gWindows.find(window);
  if (it == gWindows.end()) return false;
  out = it->second;
  return true;
}

void SetTakesPointer(WindowHandle window, bool takes) {
  Update(window, [takes](WindowRecord& r) { r.takesPointer = takes; });
}

// Goes through the windows in handle order and takes the first one of this thread with damage; a
// filter of 0 accepts any of them. The damage is left in place, so the same window is found again
// until it is validated.
WindowHandle FindWindowToPaint(ThreadId thread, WindowHandle filterWindow) {
  std::lock_guard<std::mutex> lock(gWindowsMutex);
  for (const auto& [handle, record] : gWindows) {
    if (record.owner != thread || record.invalid.IsEmpty()) continue;
    if (!filterWindow || filterWindow == handle) return handle;
  }
  return 0;
}

}  // namespace detail

WindowHandle CreateWindowHandle(WindowProcedure procedure, void* userData,
                                const WindowSpec& windowSpec) {
  if (!procedure) return 0;
  const WindowHandle handle = gNextHandle++;
  Backend* backend = GetBackend();
  // The native window comes first, so a failure leaves no record behind. Until the record is
  // stored below, calls that look up this handle treat it as unknown.
  if (backend && !backend->CreateNativeWindow(handle, windowSpec)) return 0;
  WindowRecord record;
  record.procedure = procedure;
  record.userData = userData;
  record.owner = CurrentThreadId();
  // A negative size is taken as zero, so that the rectangles below do not have crossed edges.
  const int width = std::max(windowSpec.width, 0);
  const int height = std::max(windowSpec.height, 0);
  record.client = {0, 0, width, height};
  // The position given is that of the client area, without the frame: x 100 and width 640 give a
  // right edge of 740.
  record.screen = {windowSpec.x, windowSpec.y, windowSpec.x + width, windowSpec.y + height};
  record.style = windowSpec.style;
  record.title = windowSpec.title;
  record.zOrder = gNextZOrder++;
  std::lock_guard<std::mutex> lock(gWindowsMutex);
  gWindows[handle] = record;
  return handle;
}

bool DestroyWindowHandle(WindowHandle window) {
  WindowRecord record;
  bool known = false;
  {
    std::lock_guard<std::mutex> lock(gWindowsMutex);
    const auto it = gWindows.find(window);
    // The mark makes a second call return false, so a procedure that destroys its window again
    // while handling the messages below does not start over.
    known = it != gWindows.end() && !it->second.destroying;
    if (known) {
      it->second.destroying = true;
      record = it->second;
    }
  }
  if (!known) return false;
  // The record is still in the table during both messages, so the procedure can go on querying its
  // window; the mutex is free, and the procedure is called through the copy.
  record.procedure(window, kMessageDestroy, 0, 0);
  record.procedure(window, kMessageNcDestroy, 0, 0);
  if (Backend* backend = GetBackend()) backend->DestroyNativeWindow(window);
  {
    std::lock_guard<std::mutex> lock(gWindowsMutex);
    gWindows.erase(window);
  }
  // Focus and activation are cleared only if they still name this window. A failed exchange
  // overwrites the expected value, which is why it is set again before the second one.
  WindowHandle expected = window;
  gFocus.compare_exchange_strong(expected, 0);
  expected = window;
  gActive.compare_exchange_strong(expected, 0);
  detail::ThreadQueue& queue = detail::QueueOf(record.owner);
  std::lock_guard<std::mutex> lock(queue.mutex);
  // Messages still waiting in the owner's queue would otherwise name a window that no longer
  // exists.
  std::erase_if(queue.messages, [window](const Message& m) { return m.window == window; });
  return true;
}

bool IsWindowHandle(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record);
}

void* GetWindowUserData(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record) ? record.userData : nullptr;
}

WindowRect GetClientRect(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record) ? record.client : WindowRect{};
}

WindowRect GetClientScreenRect(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record) ? record.screen : WindowRect{};
}

WindowRect GetWindowRect(WindowHandle window) {
  WindowRecord record;
  if (!detail::FindWindow(window, record)) return {};
  return AdjustWindowRect(record.screen, record.style);
}

WindowRect AdjustWindowRect(const WindowRect& client, uint32_t style) {
  // Grows the client rectangle by the frame: with insets of 4 at the sides and bottom and 30 at
  // the top, (100, 100, 740, 580) becomes (96, 70, 744, 584).
  const FrameInsets insets = InsetsOf(style);
  return {client.left - insets.left, client.top - insets.top, client.right + insets.right,
          client.bottom + insets.bottom};
}

uint32_t GetWindowStyle(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record) ? record.style : 0;
}

void SetWindowStyle(WindowHandle window, uint32_t style) {
  // Changes just the record. Frame calculations use the new style at once, while the backend is
  // handed it when SetWindowPos next places the window.
  Update(window, [style](WindowRecord& record) { record.style = style; });
}

// Takes the outer rectangle, frame included, and stores the client area inside it. The order of
// the two flag steps matters: the first puts the current size at the requested corner, and the
// second moves that result to the current corner, so both flags together give back the present
// frame.
bool SetWindowPos(WindowHandle window, const WindowRect& outer, uint32_t flags) {
  WindowRecord record;
  if (!detail::FindWindow(window, record)) return false;
  const FrameInsets insets = InsetsOf(record.style);
  const WindowRect current = AdjustWindowRect(record.screen, record.style);
  WindowRect frame = outer;
  if (flags & kPlaceNoSize) {
    frame.right = frame.left + Width(current);
    frame.bottom = frame.top + Height(current);
  }
  if (flags & kPlaceNoMove) frame = {current.left, current.top,
                                     current.left + Width(frame), current.top + Height(frame)};
  WindowRect client = {frame.left + insets.left, frame.top + insets.top,
                       frame.right - insets.right, frame.bottom - insets.bottom};
  // A frame too small for its insets gives an empty client area, not a negative one: an outer
  // width of 6 from x 100 with insets of 4 gives left 104 and right 102, and right is raised to
  // 104.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  Backend* backend = GetBackend();
  // If the backend refuses, the record keeps its old place and no message is sent.
  if (backend && !backend->PlaceNativeWindow(window, client, record.style)) return false;
  // Compares with the copy taken at the start, before the record is changed.
  const bool resized =
      Width(client) != Width(record.screen) || Height(client) != Height(record.screen);
  Update(window, [&client](WindowRecord& r) {
    r.screen = client;
    r.client = {0, 0, Width(client), Height(client)};
  });
  if (resized) {
    const uintptr_t kind =
        (record.style & kWindowStyleMaximized) ? kSizeMaximized : kSizeRestored;
    // Sent after the update, so that a handler asking for the client rectangle gets the new size.
    SendMessage(window, kMessageSize, kind, PointParam(Width(client), Height(client)));
  }
  if (!(flags & kPlaceNoRedraw)) InvalidateRect(window, nullptr);
  return true;
}

// Records a placement that has already happened on the desktop. It does not call the backend to
// place the window, and its messages are posted, so the procedure is not run from inside the
// report.
void ReportWindowPlaced(WindowHandle window, const WindowRect& clientScreen, uintptr_t sizeKind) {
  WindowRecord record;
  if (!detail::FindWindow(window, record)) return;
  // Refers to the local copy, so it keeps the former place even after the update below.
  const WindowRect& old = record.screen;
  const bool moved = clientScreen.left != old.left || clientScreen.top != old.top;
  const bool resized = Width(clientScreen) != Width(old) || Height(clientScreen) != Height(old);
  Update(window, [&clientScreen, sizeKind](WindowRecord& r) {
    r.screen = clientScreen;
    r.client = {0, 0, Width(clientScreen), Height(clientScreen)};
    r.minimized = sizeKind == kSizeMinimized;
  });
  if (moved) PostMessage(window, kMessageMove, 0, PointParam(clientScreen.left, clientScreen.top));
  // A minimized or maximized report posts the size message even when the size is the same, since
  // the kind itself is news; a restored one does so only on a new size.
  if (resized || sizeKind != kSizeRestored)
    PostMessage(window, kMessageSize, sizeKind,
                PointParam(Width(clientScreen), Height(clientScreen)));
  if (resized) InvalidateRect(window, nullptr);
}

bool ShowWindow(WindowHandle window, int showCommand) {
  bool wasVisible = false;
  const bool known = Update(window, [showCommand, &wasVisible](WindowRecord& r) {
    wasVisible = r.visible;
    // A minimized window still counts as visible here, which is why WindowFromPoint tests both
    // fields.
    r.visible = showCommand != kShowHide;
    r.minimized = showCommand == kShowMinimized;
  });
  if (!known) return false;
  if (Backend* backend = GetBackend()) backend->ShowNativeWindow(window, showCommand);
  if (showCommand != kShowHide) InvalidateRect(window, nullptr);
  // The result is the visibility before the call, not success: false can mean hidden until now or,
  // from the early return, unknown.
  return wasVisible;
}

bool IsWindowVisible(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record) && record.visible;
}

bool EnableWindow(WindowHandle window, bool enable) {
  // Stays false for an unknown window, so the result does not tell it from one that was disabled.
  bool wasEnabled = false;
  Update(window, [enable, &wasEnabled](WindowRecord& r) {
    wasEnabled = r.enabled;
    r.enabled = enable;
  });
  return wasEnabled;
}

bool IsWindowEnabled(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record) && record.enabled;
}

namespace {

// The newest mouse input with a point in its window: its message and where
// it was on the screen.
struct PointerInput {
  uint32_t message = 0;
  int x = 0;
  int y = 0;
};
std::mutex gPointerInputMutex;
PointerInput gNewestPointerInput;

// The wheel is left out: its point is already the screen's.
bool CarriesWindowPoint(uint32_t message) {
  // Relies on the messages that carry a window point being numbered in one unbroken run.
  return message >= kMessageMouseMove && message <= kMessageMiddleButtonDoubleClick;
}

}  // namespace

bool PostUserInput(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                   uint32_t keyState) {
  const bool isKey = message >= kMessageKeyDown && message <= kMessageSysKeyUp;
  const bool isInput = isKey || (message >= kMessageMouseFirst && message <= kMessageMouseLast);
  WindowRecord record;
  // Key and mouse input for an unknown or disabled window is refused here. Other messages, such as
  // the touch message, go on without this test.
  if (isInput && (!detail::FindWindow(window, record) || !record.enabled)) return false;
  if (!detail::PostWindowMessage(window, message, wParam, lParam, isKey ? keyState : 0))
    return false;
  if (CarriesWindowPoint(message)) {
    std::lock_guard lock(gPointerInputMutex);
    // Turned into screen coordinates at the time of posting: a point at x 20 in a window whose
    // client area starts at 300 is kept as 320, even if the window moves before the message is
    // read.
    gNewestPointerInput = {message, record.screen.left + PointParamX(lParam),
                           record.screen.top + PointParamY(lParam)};
  }
  return true;
}

bool GetLeftButtonReleasePos(int& x, int& y) {
  std::lock_guard lock(gPointerInputMutex);
  // Holds just until the next pointer input: a mouse move posted after the release makes this
  // false, and then x and y are left untouched.
  if (gNewestPointerInput.message != kMessageLeftButtonUp) return false;
  x = gNewestPointerInput.x;
  y = gNewestPointerInput.y;
  return true;
}

bool IsWindowMinimized(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record) && record.minimized;
}

bool SetWindowText(WindowHandle window, std::u16string_view text) {
  if (!Update(window, [text](WindowRecord& r) { r.title = text; })) return false;
  if (Backend* backend = GetBackend()) backend->SetNativeWindowTitle(window, text);
  return true;
}

std::u16string GetWindowText(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record) ? record.title : std::u16string();
}

void BringWindowToTop(WindowHandle window) {
  if (!IsWindowHandle(window)) return;
  const WindowRect outer = GetWindowRect(window);
  // Lives on the stack, which is enough because SendMessage returns after the procedure has
  // finished with the pointer. The procedure can set kPlaceNoZOrder in it to keep the window where
  // it is.
  WindowPosition change{window, outer.left, outer.top, Width(outer), Height(outer),
                        kPlaceNoMove | kPlaceNoSize};
  SendMessage(window, kMessageWindowPosChanging, 0, reinterpret_cast<intptr_t>(&change));
  if (change.flags & kPlaceNoZOrder) return;
  // Looks the window up again, since the procedure may have destroyed it while handling the
  // message.
  if (!Update(window, [](WindowRecord& r) { r.zOrder = gNextZOrder++; })) return;
  if (Backend* backend = GetBackend()) backend->RaiseNativeWindow(window);
}

void FlashWindow(WindowHandle window) {
  if (!IsWindowHandle(window)) return;
  if (Backend* backend = GetBackend()) backend->FlashNativeWindow(window);
}

void SetWindowTakesFocus(WindowHandle window, bool takes) {
  Update(window, [takes](WindowRecord& r) { r.takesFocus = takes; });
}

void SetFocus(WindowHandle window) {
  if (RefusesFocus(window)) return;
  // Passing 0 or an unknown window takes the focus away from whichever window has it.
  const WindowHandle focus = IsWindowHandle(window) ? window : 0;
  gFocus = focus;
  if (Backend* backend = GetBackend()) backend->FocusNativeWindow(focus);
}

WindowHandle GetFocus() { return gFocus; }

void SetActiveWindow(WindowHandle window) {
  if (RefusesFocus(window)) return;
  const WindowHandle next = IsWindowHandle(window) ? window : 0;
  // The new value is in place before the backend is called, so if the backend then reports the
  // same window through ReportActiveWindow, no second pair of messages follows.
  const WindowHandle previous = gActive.exchange(next);
  if (previous == next) return;
  if (Backend* backend = GetBackend()) backend->ActivateNativeWindow(next);
  SendActivation(previous, next, false);
}

WindowHandle GetActiveWindow() { return gActive; }

// Follows an activation made by the desktop, so it does not ask whether the window takes focus,
// does not call the backend, and posts its messages where SetActiveWindow sends them.
void ReportActiveWindow(WindowHandle window) {
  const WindowHandle next = IsWindowHandle(window) ? window : 0;
  const WindowHandle previous = gActive.exchange(next);
  if (previous != next) SendActivation(previous, next, true);
}

WindowHandle WindowFromPoint(int x, int y) {
  std::lock_guard<std::mutex> lock(gWindowsMutex);
  WindowHandle found = 0;
  uint64_t top = 0;
  for (const auto& [handle, record] : gWindows) {
    // Besides hidden, minimized and pointer-transparent windows, this passes over those lying
    // below the best match so far, so the topmost hit remains whatever the order of the table.
    if (!record.visible || record.minimized || !record.takesPointer || record.zOrder < top)
      continue;
    // Runs with the windows mutex held, so a backend's GetFrameInsets must not call back into
    // functions that take it.
    const FrameInsets insets = InsetsOf(record.style);
    const WindowRect& s = record.screen;
    // The frame counts as part of the window, and the right and bottom edges are exclusive: with a
    // client right edge of 740 and an inset of 4, x 743 hits and 744 misses.
    if (x < s.left - insets.left || x >= s.right + insets.right || y < s.top - insets.top ||
        y >= s.bottom + insets.bottom)
      continue;
    found = handle;
    top = record.zOrder;
  }
  return found;
}

void DragAcceptFiles(WindowHandle window, bool accept) {
  if (!Update(window, [accept](WindowRecord& r) { r.acceptsDrops = accept; })) return;
  if (Backend* backend = GetBackend()) backend->SetNativeWindowAcceptsDrops(window, accept);
}

bool AcceptsDroppedFiles(WindowHandle window) {
  WindowRecord record;
  return detail::FindWindow(window, record) && record.acceptsDrops && record.enabled;
}

intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowRecord record;
  if (!detail::FindWindow(window, record)) return 0;
  // Runs the procedure at once on the calling thread, whichever thread owns the window.
  return record.procedure(window, message, wParam, lParam);
}

intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t) {
  switch (message) {
    case kMessageClose:
      DestroyWindowHandle(window);
      return 0;
    case kMessagePaint:
      // Marks the window as painted even though nothing was drawn; otherwise FindWindowToPaint
      // would keep returning it.
      ValidateRect(window);
      return 0;
    case kMessageSysKeyDown:
      // Goes through the window's own procedure, which can answer the close message itself and so
      // keep the window open.
      if (wParam == static_cast<uintptr_t>(kKeyF4)) SendMessage(window, kMessageClose, 0, 0);
      return 0;
    case kMessageSetCursor:
      if (Backend* backend = GetBackend()) backend->SetPointerShape(kCursorArrow);
      return 1;
    case kMessageNcActivate:
      return 1;
    default:
      return 0;
  }
}

void InvalidateRect(WindowHandle window, const WindowRect* rect) {
  ThreadId owner = 0;
  {
    std::lock_guard<std::mutex> lock(gWindowsMutex);
    const auto it = gWindows.find(window);
    if (it == gWindows.end()) return;
    WindowRecord& record = it->second;
    // A null rectangle means the whole client area. Parts outside it are cut off, and if nothing
    // is left no paint is requested.
    const WindowRect part = Clipped(rect ? *rect : record.client, record.client);
    if (part.IsEmpty()) return;
    record.invalid = Around(record.invalid, part);
    // Carried out of the locked block so that the owner is woken after the windows mutex is
    // released.
    owner = record.owner;
  }
  WakeOwner(owner);
}

void ValidateRect(WindowHandle window) {
  Update(window, [](WindowRecord& r) { r.invalid = {}; });
}

bool GetUpdateRect(WindowHandle window, WindowRect& out) {
  WindowRecord record;
  if (!detail::FindWindow(window, record) || record.invalid.IsEmpty()) return false;
  out = record.invalid;
  return true;
}

void PresentWindow(WindowHandle window, const uint32_t* pixels, int width, int height,
                   int stride) {
  if (!IsWindowHandle(window)) return;
  if (Backend* backend = GetBackend()) backend->Present(window, pixels, width, height, stride);
}

void PresentWindowRects(WindowHandle window, const uint32_t* pixels, int width, int height,
                        int stride, const WindowRect* rects, int count) {
  // Null rectangles are accepted when the count is 0; that call still reaches the backend.
  if (!IsWindowHandle(window) || !pixels || count < 0 || (count && !rects)) return;
  if (Backend* backend = GetBackend())
    backend->PresentRects(window, pixels, width, height, stride, rects, count);
}

void ScrollWindowPixels(WindowHandle window, const WindowRect& source, int dx, int dy) {
  if (!IsWindowHandle(window)) return;
  if (Backend* backend = GetBackend()) backend->ScrollFront(window, source, dx, dy);
}

void DrawPresentedNow(WindowHandle window) {
  if (!IsWindowHandle(window)) return;
  if (Backend* backend = GetBackend()) backend->DrawPresentedNow(window);
}

void PresentLayeredWindow(WindowHandle window, const uint32_t* premultiplied, int width,
                          int height, int stride, int constantAlpha) {
  if (!IsWindowHandle(window)) return;
  if (Backend* backend = GetBackend())
    backend->PresentLayered(window, premultiplied, width, height, stride,
                            constantAlpha < 0 ? 0 : constantAlpha > 255 ? 255 : constantAlpha);
}

}  // namespace platform
