/*
 * Gives each thread a message queue, with the calls to post to it, wait on it and dispatch from
 * it. Posting appends under the target queue's lock, then wakes both the waiting thread and the
 * backend. GetMessage and PeekMessage let the backend deliver input first, then take the oldest
 * message that passes the filter; if none does, a paint message may be made up. DispatchMessage
 * runs the window's procedure on the calling thread.
 */
#include "platform/MessageQueue.h"

#include <atomic>
#include <map>
#include <memory>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/common/Registry.h"

namespace platform {

namespace detail {

ThreadQueue& QueueOf(ThreadId thread) {
  static std::mutex registryMutex;
  static std::map<ThreadId, std::unique_ptr<ThreadQueue>> queues;
  std::lock_guard<std::mutex> lock(registryMutex);
  // Queues are never erased, so the reference outlives the registry lock. A post to a thread that
  // has not read messages yet creates its queue here and waits in it.
  std::unique_ptr<ThreadQueue>& queue = queues[thread];
  if (!queue) queue = std::make_unique<ThreadQueue>();
  return *queue;
}

}  // namespace detail

namespace {

using detail::ThreadQueue;

bool Passes(const Message& message, const MessageFilter& filter) {
  // The quit message ends every loop, whatever it waits for.
  if (message.message == kMessageQuit) return true;
  if (filter.window && message.window != filter.window) return false;
  // A range of 0 to 0 means no limit on the message number; otherwise both ends are included.
  if (filter.first == 0 && filter.last == 0) return true;
  return message.message >= filter.first && message.message <= filter.last;
}

bool TakeLocked(ThreadQueue& queue, ThreadId thread, const MessageFilter& filter, bool remove,
                Message& out) {
  for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
    if (!Passes(*it, filter)) continue;
    out = *it;
    if (remove) queue.messages.erase(it);
    return true;
  }
  Message paint;
  paint.message = kMessagePaint;
  if (!Passes(paint, filter)) return false;
  // Nothing is queued for painting, so remove has no effect here: the same window can come up
  // again for as long as FindWindowToPaint returns it.
  paint.window = detail::FindWindowToPaint(thread, filter.window);
  if (!paint.window) return false;
  paint.time = MonotonicMilliseconds();
  out = paint;
  return true;
}

void Post(ThreadId thread, const Message& message) {
  ThreadQueue& queue = detail::QueueOf(thread);
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.messages.push_back(message);
  }
  queue.posted.notify_all();
  if (Backend* backend = GetBackend()) backend->WakeUp();
}

}  // namespace

ThreadId CurrentThreadId() {
  static std::atomic<ThreadId> next{1};
  // Ids are handed out on a thread's first call and start at 1, which leaves 0 to mean no thread
  // in PostThreadMessage.
  thread_local const ThreadId id = next++;
  return id;
}

bool PostThreadMessage(ThreadId thread, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!thread) return false;
  Post(thread, {0, message, wParam, lParam, MonotonicMilliseconds()});
  return true;
}

bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return detail::PostWindowMessage(window, message, wParam, lParam, 0);
}

bool detail::PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam, uint32_t keyState) {
  detail::WindowRecord record;
  if (!detail::FindWindow(window, record)) return false;
  Post(record.owner, {window, message, wParam, lParam, MonotonicMilliseconds(), keyState});
  return true;
}

void PostQuitMessage(int exitCode) {
  PostThreadMessage(CurrentThreadId(), kMessageQuit, static_cast<uintptr_t>(exitCode), 0);
}

bool GetMessage(Message& out, const MessageFilter& filter) {
  const ThreadId thread = CurrentThreadId();
  ThreadQueue& queue = detail::QueueOf(thread);
  for (;;) {
    Backend* backend = GetBackend();
    if (backend) backend->DeliverPendingInput();
    std::unique_lock<std::mutex> lock(queue.mutex);
    if (TakeLocked(queue, thread, filter, true, out)) return out.message != kMessageQuit;
    if (!backend) {
      queue.posted.wait(lock);
      continue;
    }
    // The backend may post to this very queue during its step, and Post takes the same mutex, so
    // the lock must be let go first.
    lock.unlock();
    if (backend->DeliverNextStep()) continue;
    lock.lock();
    // Something may have arrived while the lock was open. From this check until Block the lock
    // stays held, so no post can slip in unseen between looking and waiting.
    if (TakeLocked(queue, thread, filter, true, out)) return out.message != kMessageQuit;
    backend->Block(lock, queue.posted);
  }
}

bool PeekMessage(Message& out, const MessageFilter& filter, bool remove) {
  const ThreadId thread = CurrentThreadId();
  Backend* backend = GetBackend();
  if (backend) backend->DeliverPendingInput();
  ThreadQueue& queue = detail::QueueOf(thread);
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (TakeLocked(queue, thread, filter, remove, out)) return true;
  }
  // Only a look ahead lets time pass; a drain takes what is there.
  if (remove || !backend || !backend->DeliverNextStep()) return false;
  std::lock_guard<std::mutex> lock(queue.mutex);
  return TakeLocked(queue, thread, filter, remove, out);
}

namespace {

thread_local uint32_t t_dispatchedKeyState = 0;

bool IsKeyMessage(uint32_t message) {
  return message >= kMessageKeyDown && message <= kMessageSysKeyUp;
}

}  // namespace

intptr_t DispatchMessage(const Message& message) {
  detail::WindowRecord record;
  if (!message.window || !detail::FindWindow(message.window, record)) return 0;
  // A procedure may dispatch further messages itself. Saving the outer value and putting it back
  // keeps DispatchedKeyState right for the rest of the outer key message.
  const uint32_t outer = t_dispatchedKeyState;
  t_dispatchedKeyState = IsKeyMessage(message.message) ? message.keyState : 0;
  const intptr_t result =
      record.procedure(message.window, message.message, message.wParam, message.lParam);
  t_dispatchedKeyState = outer;
  return result;
}

uint32_t DispatchedKeyState() { return t_dispatchedKeyState; }

}  // namespace platform
