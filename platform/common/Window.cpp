#include "platform/Window.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "platform/Backend.h"
#include "platform/MessageQueue.h"
#include "platform/common/Registry.h"

namespace platform {

namespace {

using detail::WindowRecord;

std::mutex gWindowsMutex;
std::map<WindowHandle, WindowRecord> gWindows;
std::atomic<WindowHandle> gNextHandle{1};

WindowRect Clipped(const WindowRect& rect, const WindowRect& client) {
  return {std::max(rect.left, client.left), std::max(rect.top, client.top),
          std::min(rect.right, client.right), std::min(rect.bottom, client.bottom)};
}

WindowRect Around(const WindowRect& a, const WindowRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// A thread waiting for messages must see the paint that is now due.
void WakeOwner(ThreadId owner) {
  detail::ThreadQueue& queue = detail::QueueOf(owner);
  { std::lock_guard<std::mutex> lock(queue.mutex); }
  queue.posted.notify_all();
  if (Backend* backend = GetBackend()) backend->WakeUp();
}

}  // namespace

namespace detail {

bool FindWindow(WindowHandle window, WindowRecord& out) {
  std::lock_guard<std::mutex> lock(gWindowsMutex);
  const auto it = gWindows.find(window);
  if (it == gWindows.end()) return false;
  out = it->second;
  return true;
}

WindowHandle FindWindowToPaint(ThreadId thread, WindowHandle filterWindow) {
  std::lock_guard<std::mutex> lock(gWindowsMutex);
  for (const auto& [handle, record] : gWindows) {
    if (record.owner != thread || record.invalid.IsEmpty()) continue;
    if (!filterWindow || filterWindow == handle) return handle;
  }
  return 0;
}

}  // namespace detail

WindowHandle CreateWindowHandle(WindowProcedure procedure, void* userData, const WindowSpec& spec) {
  if (!procedure) return 0;
  const WindowHandle handle = gNextHandle++;
  Backend* backend = GetBackend();
  if (backend && !backend->CreateNativeWindow(handle, spec)) return 0;
  WindowRecord record;
  record.procedure = procedure;
  record.userData = userData;
  record.owner = CurrentThreadId();
  record.client = {0, 0, std::max(spec.width, 0), std::max(spec.height, 0)};
  std::lock_guard<std::mutex> lock(gWindowsMutex);
  gWindows[handle] = record;
  return handle;
}

bool DestroyWindowHandle(WindowHandle window) {
  WindowRecord record;
  if (!detail::FindWindow(window, record)) return false;
  record.procedure(window, kMessageDestroy, 0, 0);
  if (Backend* backend = GetBackend()) backend->DestroyNativeWindow(window);
  {
    std::lock_guard<std::mutex> lock(gWindowsMutex);
    gWindows.erase(window);
  }
  detail::ThreadQueue& queue = detail::QueueOf(record.owner);
  std::lock_guard<std::mutex> lock(queue.mutex);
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

intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowRecord record;
  if (!detail::FindWindow(window, record)) return 0;
  return record.procedure(window, message, wParam, lParam);
}

intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t) {
  if (message == kMessageClose) DestroyWindowHandle(window);
  if (message == kMessagePaint) ValidateRect(window);
  return 0;
}

void InvalidateRect(WindowHandle window, const WindowRect* rect) {
  ThreadId owner = 0;
  {
    std::lock_guard<std::mutex> lock(gWindowsMutex);
    const auto it = gWindows.find(window);
    if (it == gWindows.end()) return;
    WindowRecord& record = it->second;
    const WindowRect part = Clipped(rect ? *rect : record.client, record.client);
    if (part.IsEmpty()) return;
    record.invalid = Around(record.invalid, part);
    owner = record.owner;
  }
  WakeOwner(owner);
}

void ValidateRect(WindowHandle window) {
  std::lock_guard<std::mutex> lock(gWindowsMutex);
  const auto it = gWindows.find(window);
  if (it != gWindows.end()) it->second.invalid = {};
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

}  // namespace platform
