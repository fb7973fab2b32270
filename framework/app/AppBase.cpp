/*
 * Holds the process-wide application object and main window, connects the framework services to
 * that object, and runs the work of each tick. The constructor publishes the object and its
 * services, and the destructor withdraws them. InitResources and PostInit then add the codecs,
 * resources and pen input that ticks and windows draw on. The cursor methods combine the system
 * cursor's flag with the custom cursor of the main window's backdrop, so they depend on which
 * window is registered.
 */
#include "framework/app/AppBase.h"

#include <algorithm>
#include <new>

#include "framework/app/AppWindow.h"
#include "framework/app/AppWindowList.h"
#include "framework/app/WindowBackdrop.h"
#include "framework/app/RealTimeStylusInput.h"
#include "framework/app/SyncEventHandlerRTS.h"
#include "framework/app/TabletManager.h"
#include "framework/app/TickDemand.h"
#include "framework/base/ModalWindows.h"
#include "framework/base/Result.h"
#include "framework/imaging/SineTable.h"

#include "framework/base/FileTypeList.h"
#include "framework/base/JobGroup.h"
#include "framework/base/ProgramFolder.h"
#include "framework/base/RelativeFiles.h"

namespace {

CAppBase* gApp = nullptr;
CWinWindow* gMainWindow = nullptr;

constexpr tChar kSystemResourcePath[] = u"Resources:system.trf";

}  // namespace

CAppBase::CAppBase() {
  // Code called from here on can find the object through GetApp, but the parts of derived classes
  // do not exist yet, so virtual calls do not reach their overrides.
  gApp = this;
  m_programFolder = GetProgramFolderPath();
  m_baseFolder = GetBaseFolderPath();
  SetAppServices(&m_services);
  SetAppResources(&m_resources);
  SetModalWindows(&m_modalWindows);
  BuildSineTable();
}

// The codec tables outlive the application object: library users and later
// application objects of the same process keep finding their codecs.
CAppBase::~CAppBase() {
  m_audio.StopAll();
  DestroyTabletManager();
  // Each registration is withdrawn only if it still points at this object, so that one made by a
  // later application object stays in place.
  if (GetModalWindows() == &m_modalWindows) SetModalWindows(nullptr);
  if (GetAppServices() == &m_services) SetAppServices(nullptr);
  if (gApp == this) gApp = nullptr;
}

void CAppBase::HideAllCursors() {
  HideSystemCursor();
  HideCustomCursor();
}

int CAppBase::IsSystemCursorVisible() { return m_systemCursorHidden ? 0 : 1; }

// Null both without a main window and for a window that has no backdrop, so callers have to check.
CWindowBackdrop* CAppBase::MainBackdrop() {
  CWinWindow* main = GetMainWindow();
  return main ? main->GetBackdrop() : nullptr;
}

void CAppBase::HideCustomCursor() {
  if (CWindowBackdrop* backdrop = MainBackdrop()) backdrop->HideCursor();
}

void CAppBase::ShowCustomCursor() {
  CWindowBackdrop* backdrop = MainBackdrop();
  if (!backdrop) return;
  // The system cursor goes first, so that the two are not shown together; IsCustomCursorVisible
  // also counts the custom one only while the system one is hidden.
  if (IsSystemCursorVisible()) HideSystemCursor();
  backdrop->ShowCursor();
}

int CAppBase::IsCustomCursorVisible() {
  CWindowBackdrop* backdrop = MainBackdrop();
  return backdrop && backdrop->IsCursorShown() && !IsSystemCursorVisible() ? 1 : 0;
}

void CAppBase::SaveCursorState() {
  // Saves do not nest. A second save before the restore would otherwise record the temporary
  // system cursor as the state to return to.
  if (m_cursorStateSaved) return;
  m_savedSystemCursorVisible = IsSystemCursorVisible();
  m_savedCustomCursorVisible = IsCustomCursorVisible();
  m_cursorStateSaved = 1;
  // Must come after both states are read, because showing the system cursor changes what
  // IsCustomCursorVisible answers.
  if (!IsSystemCursorVisible()) ShowSystemCursor();
}

void CAppBase::RestoreCursorState() {
  if (!m_cursorStateSaved) return;
  m_cursorStateSaved = 0;
  // At most one of the saved flags is set; with neither set, both cursors were hidden and the
  // system cursor is hidden again.
  if (m_savedSystemCursorVisible)
    ShowSystemCursor();
  else if (m_savedCustomCursorVisible)
    ShowCustomCursor();
  else
    HideSystemCursor();
}

void CAppBase::UpdateCustomCursor() {
  CWindowBackdrop* backdrop = MainBackdrop();
  if (!backdrop || !m_cursorTracking) return;
  backdrop->MoveCursorToPointer();
}

int CAppBase::QueueWorkItem2(tCJobFunction2 function, intptr_t first, intptr_t second) {
  return tCJobGroup::QueueWorkItem2(function, first, second);
}

int CAppBase::QueueWorkItem(tCJobFunction function, intptr_t value) {
  return tCJobGroup::QueueWorkItem(function, value);
}

int CAppBase::RunTickNow() {
  const int result = OnTick(0);
  return result == 2 ? 0 : result;
}

int CAppBase::IsTickReady() { return m_tickReady; }
void CAppBase::SetTickReady() {
  m_tickReady = 1;
  // The work the ticks skipped meanwhile may be waiting.
  TickDemand().RequestTick();
}
void CAppBase::ClearTickReady() { m_tickReady = 0; }

int CAppBase::DispatchNotification(uint32_t code, tCCmdTarget* sender, int64_t value) {
  if (const int answer = OnNotify(code, sender, value)) return answer;
  if (const int answer = NotifyListeners(code, sender, value)) return answer;
  CWindowBackdrop* backdrop = MainBackdrop();
  return backdrop ? backdrop->HandleMessage(code, sender, value) : 0;
}

int CAppBase::InitResources() {
  // A failed table only leaves fewer codecs in the file-type lists.
  BuildCodecTables();
  // The codec tables come before this check, so they are built even when the program runs without
  // a resource file.
  if (!RelativeFileExists(kSystemResourcePath, 0)) return 0;
  return m_resources.Open();
}

// The pen step joins with its subsystem.
void CAppBase::DestroyTabletManager() { m_tabletManager.reset(); }

// Pen events, the cursor, voices and waiting paints are served on every tick, even while quitting
// or not ready. Only the later steps depend on the quit and tick-ready flags.
int CAppBase::OnTick(int) {
  if (m_tabletManager) m_tabletManager->PumpStylusEvent();
  if (GetMainWindow()) PumpWindowStylusEvents();
  UpdateCustomCursor();
  // Finished voices are freed every 256 ticks.
  if ((++m_tickCount & 0xFF) == 0) m_audio.ReapFinished();
  // This is the live list, not a copy, so the loops below see windows that are opened or closed
  // during the tick.
  tCArray<CWinWindow*>& windows = OpenWindowList();
  if (GetMainWindow() && HasPendingPaint())
    for (int i = 0; i < windows.GetCount(); ++i) windows[i]->OnPaint();
  // Quitting is tested before readiness, so a quitting program answers 0 here and not 2.
  if (m_quitting) return 0;
  if (!m_tickReady) return 2;
  if (const int result = TickHook()) return result;
  // TickHook runs even without a main window; the work of the windows does not.
  if (!GetMainWindow()) return 0;
  // The first non-zero answer ends the tick, so the windows further down the list get no turn in
  // it.
  for (int i = 0; i < windows.GetCount(); ++i)
    if (const int result = windows[i]->UpdateHoverWidget()) return result;
  // A window's tick may close windows: the count is read anew each time.
  for (int i = 0; i < windows.GetCount(); ++i)
    if (const int result = windows[i]->OnTick()) return result;
  return 0;
}

// Every window's plug-in takes one queued event: touch gestures come this
// way on every path; pen presses only where the manager reads the pen
// from the stylus input, which PumpStylusEvent serves as well.
void CAppBase::PumpWindowStylusEvents() {
  tCArray<CWinWindow*>& windows = OpenWindowList();
  for (int i = 0; i < windows.GetCount(); ++i) {
    CRealTimeStylusInput* input = windows[i]->GetStylusInput();
    if (input && input->GetPlugin()) input->GetPlugin()->HandleEvent();
  }
}

int CAppBase::PostInit() {
  // The count is kept at 1 or more, even if the platform answers 0.
  ProcessorCount = std::max(GetProcessorCount(), 1);
  // A repeated call keeps the tablet manager that already exists and does not start it again.
  if (m_tabletManager) return 0;
  m_tabletManager.reset(new (std::nothrow) CTabletManager());
  if (!m_tabletManager) return kResultOutOfMemory;
  return m_tabletManager->Start();
}

// The callback does the one step in which the two creations differ and answers whether the window
// was made. Everything before it prepares the window object, and everything after it needs a
// created window.
template <class Creation>
int CAppBase::CreateMainWindowWith(CWindowBackdrop* backdrop, const char* className, int keep,
                                   Creation create) {
  CAppWindow* window = NewWindow();
  if (!window) return kResultOutOfMemory;
  // Registered before creation, so that code running while the window is being created already
  // finds it through GetMainWindow.
  SetMainWindow(window);
  tCString name;
  if (className)
    name.AssignNarrow(className);
  else if (backdrop)
    name = backdrop->GetName();
  if (!keep) window->SetMaximised(1);
  window->SetBackdrop(backdrop, true);
  if (!create(window, name)) {
    // The window object has deleted itself.
    SetMainWindow(nullptr);
    return kResultFailure;
  }
  if (!backdrop) return window->Show(true);
  // The hook runs after creation but before the window is shown. If it fails, the backdrop is
  // taken off the window and its code is returned.
  if (const int result = backdrop->OnWindowAttached()) {
    window->SetBackdrop(nullptr, false);
    return result;
  }
  backdrop->MarkAttached();
  if (const int result = window->Show(true)) {
    window->SetBackdrop(nullptr, false);
    return result;
  }
  return 0;
}

CAppWindow* CAppBase::NewWindow() { return new (std::nothrow) CAppWindow(); }

int CAppBase::CreateMainWindowSized(CWindowBackdrop* backdrop, int iconId, int width, int height,
                                    const char* className, int keep) {
  // Only 0 by 0 takes the backdrop's size, with any fraction cut off; 0 by 600 is passed on as it
  // is.
  if (backdrop && width == 0 && height == 0) {
    width = static_cast<int>(backdrop->GetWidth());
    height = static_cast<int>(backdrop->GetHeight());
  }
  // Capturing by reference is enough, as the callback is run before this call returns and is not
  // kept.
  return CreateMainWindowWith(backdrop, className, keep, [&](CAppWindow* window,
                                                             const tCString& name) {
    return window->Create(width, height, name, iconId);
  });
}

int CAppBase::CreateMainWindow(CWindowBackdrop* backdrop, int iconId, int flags, float width,
                               float height, float x, float y, const char* className,
                               int keep) {
  return CreateMainWindowWith(backdrop, className, keep, [&](CAppWindow* window,
                                                             const tCString& name) {
    return window->CreatePlaced(flags, width, height, x, y, name, iconId);
  });
}

CAppBase* GetApp() { return gApp; }

CWinWindow* GetMainWindow() { return gApp ? gMainWindow : nullptr; }
void SetMainWindow(CWinWindow* window) { gMainWindow = window; }

// Without an application object the string is left as it was, and the answer is still 0, so a
// caller cannot tell the cases apart by the code.
int GetProgramFolderInto(tCString* out) {
  if (out && gApp) gApp->GetProgramFolder(*out);
  return 0;
}

int GetBaseFolderInto(tCString* out) {
  if (out && gApp) gApp->GetBaseFolder(*out);
  return 0;
}
