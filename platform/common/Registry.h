#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "platform/Messages.h"
#include "platform/Window.h"

// The state behind the queue and the windows, shared by their two files.
namespace platform::detail {

struct ThreadQueue {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<Message> messages;
};

// Made on first use and kept for the life of the process.
ThreadQueue& QueueOf(ThreadId thread);

struct WindowRecord {
  WindowProcedure procedure = nullptr;
  void* userData = nullptr;
  ThreadId owner = 0;
  // (0, 0, width, height).
  WindowRect client;
  WindowRect invalid;
  // The client area in screen pixels.
  WindowRect screen;
  uint32_t style = 0;
  std::u16string title;
  bool visible = false;
  // A disabled window takes no input from the user (a modal dialog runs).
  bool enabled = true;
  bool minimized = false;
  bool acceptsDrops = false;
  // An input shape without any pixel lets the pointer through the window.
  bool takesPointer = true;
  // A window that only shows something takes neither the keys nor the
  // activation.
  bool takesFocus = true;
  bool destroying = false;
  // Higher is nearer the top.
  uint64_t zOrder = 0;
};

// Takes the windows' lock. Never call it while holding it, and never take a
// queue's lock while holding it: the queue takes the windows' lock inside
// its own.
bool FindWindow(WindowHandle window, WindowRecord& out);
void SetTakesPointer(WindowHandle window, bool takes);
// The first window of the thread with an invalid area that the filter's
// window allows; 0 for none.
WindowHandle FindWindowToPaint(ThreadId thread, WindowHandle filterWindow);
// PostMessage with the key state the message carries.
bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                       uint32_t keyState);

}  // namespace platform::detail
