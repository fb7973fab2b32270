#pragma once
#include "platform/Messages.h"

namespace platform {

// Every thread has its own message queue, made when the thread (or a poster
// naming it) first uses it. Posting works from any thread and wakes the
// owner; waiting and peeking work on the calling thread's own queue.
// Messages come out in the order they were posted. While one of the
// thread's windows has an invalid area and no posted message matches, a
// paint message for that window is made up, until the area is validated.

ThreadId CurrentThreadId();

// False when the thread id is 0 (no thread has it).
bool PostThreadMessage(ThreadId thread, uint32_t message, uintptr_t wParam, intptr_t lParam);
// To the queue of the thread that made the window; false for an unknown one.
bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Posts the quit message with the exit code to the calling thread.
void PostQuitMessage(int exitCode);

// The filter of the waits and peeks: window 0 takes every window and the
// thread's own messages; first and last 0 take every message number,
// otherwise the inclusive range.
struct MessageFilter {
  WindowHandle window = 0;
  uint32_t first = 0;
  uint32_t last = 0;
};

// Blocks until a message passes the filter and takes it; false when it is
// the quit message.
bool GetMessage(Message& out, const MessageFilter& filter = {});
// True when a message passes the filter; removes it when remove is set.
// A made-up paint message is never removed: it stops when the area is
// validated.
bool PeekMessage(Message& out, const MessageFilter& filter, bool remove);

// Hands a message to its window's procedure; a thread message, or one for
// a window that is gone, is answered with 0.
intptr_t DispatchMessage(const Message& message);
// While a key message is dispatched on this thread (innermost dispatch):
// its key state, so that a chord released before its key is handled still
// reads as pressed; 0 while another message is dispatched, or none.
uint32_t DispatchedKeyState();

}  // namespace platform
