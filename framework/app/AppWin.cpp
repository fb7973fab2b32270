/*
 * Runs the application from start-up to exit and answers its questions about cursor, keys, mouse
 * buttons and pending messages. Run starts the tick thread, goes through the start-up steps and
 * enters RunMessageLoop, which calls PumpMessage until m_quitting is set or a step gives a
 * non-zero result. The tick thread and the message loop share m_tick, so the thread is stopped on
 * every way out of Run once it has started. CreateInstanceMutex has to come before Run to have an
 * effect on it.
 */
#include "framework/app/AppWin.h"

#include <algorithm>
#include <thread>

#include "framework/app/WinWindow.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/JobGroup.h"
#include "framework/net/Resolver.h"
#include "platform/Backend.h"
#include "platform/Cursor.h"
#include "platform/MessageQueue.h"
#include "platform/ProcessInfo.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"

namespace {

constexpr int kMaxFlushedMouseMessages = 100;

// The standard cursors of the kinds 0 to 5.
constexpr int kCursorOfKind[] = {platform::kCursorArrow, platform::kCursorHand,
                                 platform::kCursorWait,  platform::kCursorCross,
                                 platform::kCursorNo,    platform::kCursorIBeam};

}  // namespace

// A std::thread destroyed while still joinable ends the program, and the thread uses m_tick, so it
// is joined before the members go.
CAppWin::~CAppWin() { StopTickThread(); }

int CAppWin::Run(const tCString* commandLine, int showState) {
  if (m_instanceExisted) return 0;
  m_showState = showState;
  // The running flag and the thread id are set before the thread starts, so it finds them in place
  // from its first step.
  m_tick.running = 1;
  m_tick.uiThread = platform::CurrentThreadId();
  // The first tick comes unasked, as in every run before.
  m_tick.demand->RequestTick();
  // std::ref gives the thread this object's own m_tick rather than a copy, which is how Stop can
  // reach it.
  m_tickThread = std::thread(TickThreadProc, std::ref(m_tick));
  // Nothing here needs a component system started: shortcut resolution and
  // streams work from the start.
  m_comInitialized = 1;
  // The workers are counted before the interface starts, so that the first
  // painting is already drawn in bands on every processor.
  ProcessorCount = std::max(GetProcessorCount(), 1);

  int result = InitResources();
  if (result) {
    ReportErrorCode(result);
    StopTickThread();
    return result;
  }
  // The steps are chained: PostInit runs only if InitInstance gave 0, and the loop only if both
  // did. A non-zero result from any of them, the loop included, goes to the shared failure path
  // below.
  result = InitInstance(commandLine ? *commandLine : tCString());
  if (!result) result = PostInit();
  if (!result) {
    result = RunMessageLoop();
    StopTickThread();
    if (!result) {
      const int exit = ExitInstance();
      if (exit) ReportErrorCode(exit);
      return exit;
    }
  }
  StopTickThread();
  ReportErrorCode(result);
  DestroyMainWindow();
  SetMainWindow(nullptr);
  const int exit = ExitInstance();
  if (exit) ReportErrorCode(exit);
  // The exit step's success must not hide that the start failed.
  return exit ? exit : result;
}

int CAppWin::HookMessage(const platform::Message*) { return 0; }

void CAppWin::CreateInstanceMutex(const tCString& name) {
  m_instanceExisted =
      m_instanceLock.Acquire(name.View()) == platform::InstanceLock::kAlreadyHeld;
}

// With a main window the quit goes through its close message; without one, the posted quit message
// makes GetMessage fail in PumpMessage, which ends the loop.
void CAppWin::RequestQuit() {
  m_quitting = 1;
  tCAppServices* services = GetAppServices();
  const platform::WindowHandle main = services ? services->GetMainWindowHandle() : 0;
  if (main)
    platform::SendMessage(main, platform::kMessageClose, 0, 0);
  else
    platform::PostQuitMessage(0);
}

// The count is learned from what a show call returns, so the first call already raises it by one
// and the loops then correct it. From 0 to a target of -1 it goes 1, 0, -1; from -1 to a target of
// 0 the first call is enough.
int CAppWin::DriveCursorCounter(int target) {
  int count = platform::ShowCursor(true);
  while (count < target) count = platform::ShowCursor(true);
  while (count > target) count = platform::ShowCursor(false);
  return count;
}

int CAppWin::HideSystemCursor() {
  const int count = DriveCursorCounter(-1);
  m_systemCursorHidden = 1;
  return count;
}

// The custom cursor is hidden first so that the two are not shown together. A kind other than 0 is
// set back to 0, the arrow.
int CAppWin::ShowSystemCursor() {
  HideCustomCursor();
  const int count = DriveCursorCounter(0);
  m_systemCursorHidden = 0;
  if (m_cursorType != 0) {
    SetCursorType(0);
    return 0;
  }
  return count;
}

int CAppWin::SetCursorPos(int x, int y) {
  platform::SetCursorPos(x, y);
  return 0;
}

tCPoint& CAppWin::GetCursorPos(tCPoint& out) {
  int x = 0;
  int y = 0;
  if (!platform::GetCursorPos(x, y)) x = y = 0;
  out = {x, y};
  return out;
}

// A kind outside 0 to 5 is still remembered for GetCursorType, but the platform's cursor is left
// as it is; the range test also guards the table index.
void CAppWin::SetCursorType(int kind) {
  m_cursorType = kind;
  if (kind >= 0 && kind <= 5) platform::SetStandardCursor(kCursorOfKind[kind]);
}

int CAppWin::IsKeyDown(int virtualKey) {
  // While a key is handled, its modifiers are those held with it, as its
  // message says: a quick chord may be over, or a busy program may read the
  // key late, by the time it is handled.
  if (const uint32_t state = platform::DispatchedKeyState(); state & platform::kKeyStateKnown) {
    // Only the three modifiers are answered from the message's state; other keys fall through to
    // the backend's current state.
    switch (virtualKey) {
      case platform::kKeyShift: return (state & platform::kKeyStateShift) ? 1 : 0;
      case platform::kKeyControl: return (state & platform::kKeyStateControl) ? 1 : 0;
      case platform::kKeyMenu: return (state & platform::kKeyStateAlt) ? 1 : 0;
      default: break;
    }
  }
  platform::Backend* backend = platform::GetBackend();
  return backend && backend->IsKeyDown(virtualKey) ? 1 : 0;
}

int CAppWin::IsShiftDown() { return IsKeyDown(platform::kKeyShift); }
int CAppWin::IsControlDown() { return IsKeyDown(platform::kKeyControl); }
int CAppWin::IsAltDown() { return IsKeyDown(platform::kKeyMenu); }
int CAppWin::IsAppsKeyDown() { return IsKeyDown(platform::kKeyApps); }

// The question is about the button's role, not its side: with swapped buttons the left role is
// read from the physical right button.
int CAppWin::IsLeftButtonDown() {
  return IsKeyDown(platform::AreMouseButtonsSwapped() ? platform::kKeyRightButton
                                                      : platform::kKeyLeftButton);
}

int CAppWin::IsRightButtonDown() {
  return IsKeyDown(platform::AreMouseButtonsSwapped() ? platform::kKeyLeftButton
                                                      : platform::kKeyRightButton);
}

int CAppWin::IsMiddleButtonDown() { return IsKeyDown(platform::kKeyMiddleButton); }

int CAppWin::IsAnyButtonDown() {
  return IsLeftButtonDown() || IsRightButtonDown() || IsMiddleButtonDown() ? 1 : 0;
}

// Looks without removing, so the click stays queued for the loop.
int CAppWin::HasPendingClick() {
  CWinWindow* main = GetMainWindow();
  platform::Message message;
  return platform::PeekMessage(message,
                               {main ? main->GetHandle() : 0, platform::kMessageLeftButtonDown,
                                platform::kMessageMiddleButtonDoubleClick},
                               false)
             ? 1
             : 0;
}

// A button counts as held only when it is down and no click waits in the queue; a press whose
// message has not been handled yet is therefore not a hold.
int CAppWin::IsLeftButtonHeld() { return IsLeftButtonDown() && !HasPendingClick() ? 1 : 0; }
int CAppWin::IsRightButtonHeld() { return IsRightButtonDown() && !HasPendingClick() ? 1 : 0; }
int CAppWin::IsMiddleButtonHeld() { return IsMiddleButtonDown() && !HasPendingClick() ? 1 : 0; }
int CAppWin::IsAnyButtonHeld() { return IsAnyButtonDown() && !HasPendingClick() ? 1 : 0; }

void CAppWin::FlushMouseMessages() {
  platform::Message message;
  // The limit keeps a steady stream of mouse messages from holding the caller here.
  for (int i = 0; i < kMaxFlushedMouseMessages; ++i)
    if (!platform::PeekMessage(message,
                               {0, platform::kMessageMouseFirst, platform::kMessageMouseLast},
                               true))
      return;
}

int CAppWin::MinimizeWindow() {
  if (CWinWindow* main = GetMainWindow())
    platform::ShowWindow(main->GetHandle(), platform::kShowMinimized);
  return 0;
}

int CAppWin::RestoreWindow() {
  if (CWinWindow* main = GetMainWindow())
    platform::ShowWindow(main->GetHandle(), platform::kShowRestore);
  return 0;
}

// Waits for one message, then handles it and whatever else is queued before returning. A non-zero
// return ends RunMessageLoop with that code; quitting returns 0 and is told through m_quitting
// instead.
int CAppWin::PumpMessage() {
  m_tick.pending = 0;
  platform::Message message;
  if (!platform::GetMessage(message)) {
    m_quitting = 1;
    std::this_thread::yield();
    return 0;
  }
  // Only the message that ended the wait can run OnTick here; tick messages taken later in the
  // loop are just dispatched, with a new tick requested in their place.
  if (IsTickMessage(message)) {
    const int result = OnTick(0);
    m_tick.pending = 0;
    // Results 0 and 2 go on to dispatch the message; any other leaves at once, before it is
    // dispatched.
    if (result != 0 && result != 2) return result;
  }
  m_tick.pending = 0;
  bool tookMore = false;
  for (;;) {
    // Input, paint or a timer: a tick follows, as it would while ticking;
    // so does a tick taken here, which is only dispatched.
    if (tookMore || !IsTickMessage(message)) m_tick.demand->RequestTick();
    platform::DispatchMessage(message);
    if (message.message == ResolverReplyMessage) {
      if (const int result = GetResolver().OnLookupReply(&message)) return result;
    }
    if (const int result = HookMessage(&message)) return result;
    if (!platform::PeekMessage(message, {}, true)) break;
    if (message.message != platform::kMessageQuit) {
      tookMore = true;
      continue;
    }
    m_quitting = 1;
    if (!tookMore) break;
  }
  std::this_thread::yield();
  return 0;
}

// After the loop the queue is emptied by plain dispatch, without HookMessage or OnTick, and
// leftover quit messages are dropped. The tick thread is stopped before the window is destroyed.
int CAppWin::RunMessageLoop() {
  int result = 0;
  while (!m_quitting && !result) result = PumpMessage();
  platform::Message message;
  while (platform::PeekMessage(message, {}, true))
    if (message.message != platform::kMessageQuit) platform::DispatchMessage(message);
  OnMessageLoopEnd();
  StopTickThread();
  // The main-window global stays: the window clears it as it goes.
  DestroyMainWindow();
  return result;
}

void CAppWin::DestroyMainWindow() {
  CWinWindow* main = GetMainWindow();
  if (main && main->IsOpen()) main->Destroy();
}

int CAppWin::GetProcessorCount() { return platform::AllowedProcessorCount(); }

int CAppWin::HasPendingPaint() {
  platform::Message message;
  return platform::PeekMessage(message, {0, platform::kMessagePaint, platform::kMessagePaint},
                               false);
}

// May be called repeatedly, as Run does after RunMessageLoop: once joined, the thread is no longer
// joinable and the wait is skipped. The flag is cleared before the join, which would otherwise
// wait on a thread still told to run.
void CAppWin::StopTickThread() {
  m_tick.Stop();
  if (m_tickThread.joinable()) m_tickThread.join();
}
