/*
 * Swaps the platform's services for headless ones during an object's lifetime, and drains the
 * calling thread's messages for tests.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "platform/MessageQueue.h"
#include "platform/TabletContext.h"

namespace platform::headless {

// The initialisers read the current services before the body replaces them. Nested instances must
// therefore end in reverse order.
HeadlessPlatform::HeadlessPlatform(ClockKind clock)
    : m_previousBackend(platform::GetBackend()),
      m_previousBoxes(GetMessageBoxBackend()),
      m_previousClipboard(GetClipboardBackend()),
      m_previousMenus(GetMenuTracker()),
      m_previousPrinter(GetPrintBackend()),
      m_ownsClock(clock == kFakeClock) {
  SetBackend(&m_backend);
  SetMessageBoxBackend(&m_boxes);
  SetClipboardBackend(&m_clipboard);
  SetMenuTracker(&m_menus);
  SetPrintBackend(&m_printer);
  if (m_ownsClock) SetClock(&m_clock);
}

// This body runs before the members are destroyed, so the services are switched back while the
// headless ones still exist.
HeadlessPlatform::~HeadlessPlatform() {
  // A pen attached by a test leaves with it.
  SetTabletDevice(nullptr);
  if (m_ownsClock) SetClock(nullptr);
  SetPrintBackend(m_previousPrinter);
  SetMenuTracker(m_previousMenus);
  SetClipboardBackend(m_previousClipboard);
  SetMessageBoxBackend(m_previousBoxes);
  SetBackend(m_previousBackend);
}

int RunUntilIdle(int maxSteps) {
  Message message;
  int steps = 0;
  // Looking before removing leaves the message queued at the limit: with maxSteps 2 and three
  // waiting, two are dispatched, the third stays and -1 is returned.
  while (PeekMessage(message, {}, false)) {
    if (steps == maxSteps) return -1;
    PeekMessage(message, {}, true);
    ++steps;
    if (message.message == kMessageQuit) break;
    DispatchMessage(message);
  }
  return steps;
}

}  // namespace platform::headless
