#pragma once
#include "platform/headless/FakeClock.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/MemoryClipboard.h"
#include "platform/headless/RecordingPrinter.h"
#include "platform/headless/ScriptedMenus.h"
#include "platform/headless/ScriptedMessageBoxes.h"

namespace platform::headless {

// Installs the headless backend, scripted message boxes, scripted popup
// menus, the memory clipboard and a recording printer for its lifetime, the
// previous ones coming back when it ends, and the fake clock when asked (the
// program keeps the system clock; the system clock is back when it ends).
class HeadlessPlatform {
 public:
  enum ClockKind { kSystemClock, kFakeClock };

  explicit HeadlessPlatform(ClockKind clock = kFakeClock);
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  HeadlessBackend& GetBackend() { return m_backend; }
  FakeClock& GetClock() { return m_clock; }
  ScriptedMessageBoxes& GetMessageBoxes() { return m_boxes; }
  MemoryClipboard& GetClipboard() { return m_clipboard; }
  ScriptedMenus& GetMenus() { return m_menus; }
  RecordingPrinter& GetPrinter() { return m_printer; }

 private:
  HeadlessBackend m_backend;
  FakeClock m_clock;
  ScriptedMessageBoxes m_boxes;
  MemoryClipboard m_clipboard;
  ScriptedMenus m_menus;
  RecordingPrinter m_printer;
  Backend* m_previousBackend;
  MessageBoxBackend* m_previousBoxes;
  ClipboardBackend* m_previousClipboard;
  MenuTracker* m_previousMenus;
  PrintBackend* m_previousPrinter;
  bool m_ownsClock;
};

// Takes and dispatches the calling thread's messages until none is left
// or maxSteps were handled. The number handled, or -1 when messages were
// still waiting after maxSteps (a loop that never settles). A quit message
// counts as a step and ends the run.
int RunUntilIdle(int maxSteps);

}  // namespace platform::headless
