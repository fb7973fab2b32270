#include "framework/app/AppWin.h"

#include <thread>

#include "framework/base/ErrorReporter.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

CAppWin::~CAppWin() { StopTickThread(); }

int CAppWin::Run(const tCString* commandLine, int showState) {
  if (m_instanceExisted) return 0;
  m_showState = showState;
  m_tick.running = 1;
  m_tick.uiThread = platform::CurrentThreadId();
  m_tickThread = std::thread(TickThreadProc, std::ref(m_tick));
  // Nothing here needs a component system started: shortcut resolution and
  // streams work from the start.
  m_comInitialized = 1;

  int result = InitResources();
  if (result) {
    ReportErrorCode(result);
    StopTickThread();
    return result;
  }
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

void CAppWin::RequestQuit() {
  m_quitting = 1;
  tCAppServices* services = GetAppServices();
  const platform::WindowHandle main = services ? services->GetMainWindowHandle() : 0;
  if (main)
    platform::SendMessage(main, platform::kMessageClose, 0, 0);
  else
    platform::PostQuitMessage(0);
}

// The display counter of the system cursor: -1 hidden, 0 shown.
int CAppWin::HideSystemCursor() {
  m_systemCursorHidden = 1;
  return -1;
}

int CAppWin::ShowSystemCursor() {
  m_systemCursorHidden = 0;
  return 0;
}

int CAppWin::PumpMessage() {
  m_tick.pending = 0;
  platform::Message message;
  if (!platform::GetMessage(message)) {
    m_quitting = 1;
    std::this_thread::yield();
    return 0;
  }
  if (IsTickMessage(message)) {
    const int result = OnTick(0);
    m_tick.pending = 0;
    if (result != 0 && result != 2) return result;
  }
  m_tick.pending = 0;
  bool tookMore = false;
  for (;;) {
    platform::DispatchMessage(message);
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

int CAppWin::RunMessageLoop() {
  int result = 0;
  while (!m_quitting && !result) result = PumpMessage();
  platform::Message message;
  while (platform::PeekMessage(message, {}, true))
    if (message.message != platform::kMessageQuit) platform::DispatchMessage(message);
  OnMessageLoopEnd();
  StopTickThread();
  return result;
}

int CAppWin::GetProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count ? static_cast<int>(count) : 1;
}

int CAppWin::HasPendingPaint() {
  platform::Message message;
  return platform::PeekMessage(message, {0, platform::kMessagePaint, platform::kMessagePaint},
                               false);
}

void CAppWin::StopTickThread() {
  m_tick.running = 0;
  if (m_tickThread.joinable()) m_tickThread.join();
}
