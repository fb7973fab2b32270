/*
 * Keeps the cursor's display count, standard shape and capturing window in atomics, and passes
 * changes on to the backend if one is set. The stored state is updated even without a backend, so
 * the getters for it still answer.
 */
#include "platform/Cursor.h"

#include <atomic>

#include "platform/Backend.h"

namespace platform {

namespace {

std::atomic<int> gDisplayCount{0};
std::atomic<int> gStandardCursor{kCursorArrow};
std::atomic<WindowHandle> gCapture{0};

constexpr int kStandardCursors[] = {kCursorArrow, kCursorIBeam, kCursorWait,
                                    kCursorCross, kCursorNo,    kCursorHand};

}  // namespace

bool GetCursorPos(int& x, int& y) {
  Backend* backend = GetBackend();
  int px = 0;
  int py = 0;
  // The caller's x and y stay untouched on failure.
  if (!backend || !backend->GetPointerPosition(px, py)) return false;
  x = px;
  y = py;
  return true;
}

bool SetCursorPos(int x, int y) {
  Backend* backend = GetBackend();
  return backend && backend->SetPointerPosition(x, y);
}

int ShowCursor(bool show) {
  // The new count is worked out from the value this call replaced, not read again, so concurrent
  // calls each judge their own step. From 0, hiding gives -1 and hides the pointer; hiding again
  // gives -2 and calls nothing.
  const int before = show ? gDisplayCount++ : gDisplayCount--;
  const int after = show ? before + 1 : before - 1;
  // Only a crossing of the threshold changes what the user sees.
  if ((before >= 0) != (after >= 0))
    if (Backend* backend = GetBackend()) backend->SetPointerVisible(after >= 0);
  return after;
}

int GetCursorDisplayCount() { return gDisplayCount; }

bool SetStandardCursor(int cursorId) {
  bool known = false;
  for (const int id : kStandardCursors) known = known || id == cursorId;
  if (!known) return false;
  gStandardCursor = cursorId;
  if (Backend* backend = GetBackend()) backend->SetPointerShape(cursorId);
  return true;
}

int GetStandardCursor() { return gStandardCursor; }

bool AreMouseButtonsSwapped() {
  Backend* backend = GetBackend();
  return backend && backend->AreMouseButtonsSwapped();
}

void SetCapture(WindowHandle window) {
  gCapture = window;
  if (Backend* backend = GetBackend()) backend->CapturePointer(window);
}

void ReleaseCapture() {
  // The exchange lets one caller release a capture; a repeated release stops here.
  if (gCapture.exchange(0) == 0) return;
  if (Backend* backend = GetBackend()) backend->CapturePointer(0);
}

WindowHandle GetCapture() { return gCapture; }

}  // namespace platform
