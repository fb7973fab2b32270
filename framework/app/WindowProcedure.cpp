/*
 * Answers the messages sent to a window. WindowProc sorts them, hands input to the window's own
 * handlers and asks the application object about quitting, the cursor, shortcuts and the tablet. A
 * case that returns keeps its message from the system, while one that breaks lets DefWindowProc
 * have it at the end. A key press goes to the shortcut filter first, and the mark it leaves makes
 * a following character or release be dropped. The application object is looked up for each
 * message and may be null.
 */
#include "framework/app/AppBase.h"
#include "framework/app/AppWin.h"
#include "framework/app/AppWindowList.h"
#include "framework/app/WindowBackdrop.h"
#include "framework/app/KeyCodes.h"
#include "framework/app/SessionEndInput.h"
#include "framework/app/ShortcutManagerBase.h"
#include "framework/app/StrokeQuitHold.h"
#include "framework/app/TabletManager.h"
#include "framework/app/WinWindow.h"
#include "framework/app/WindowProcedureDepth.h"
#include "platform/Cursor.h"
#include "platform/FileDrop.h"
#include "platform/MessageQueue.h"
#include "platform/TabletContext.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"

namespace {

// The answer to the menu-character message: close the menu.
constexpr intptr_t kCloseMenu = 0x10000;

// The standard cursors of the cursor kinds 1 to 5; kind 0 leaves the cursor
// to the default handling.
constexpr int kCursorOfKind[] = {0, platform::kCursorHand, platform::kCursorWait,
                                 platform::kCursorCross, platform::kCursorNo,
                                 platform::kCursorIBeam};

// Two releases of the space bar (scan codes 0x39 and 0x29), so that a
// space held while another program took over does not stay held here.
void ReleaseSpaceBar() {
  // GetFocus knows only the windows of the calling thread, so null here means that the focus is
  // elsewhere and there is nobody to tell.
  const platform::WindowHandle focus = platform::GetFocus();
  if (!focus) return;
  // The low word is a repeat count of 1, the top two bits mark a release and the scan code starts
  // at bit 16: 0x39 gives 0xC0390001.
  for (const intptr_t scanCode : {0x39, 0x29})
    platform::PostMessage(focus, platform::kMessageKeyUp, platform::kKeySpace,
                          static_cast<intptr_t>(0xC0000001u) | (scanCode << 16));
}

bool IsProgramWindow(platform::WindowHandle handle) {
  // Activation can pass a zero handle, which must not count as a window of the program.
  if (!handle) return false;
  tCArray<CWinWindow*>& windows = OpenWindowList();
  for (int i = 0; i < windows.GetCount(); ++i)
    if (windows[i]->GetHandle() == handle) return true;
  return false;
}

void ActivateMainWindowFrom(const CWinWindow* window) {
  CWinWindow* main = GetMainWindow();
  if (main && main != window) platform::SetActiveWindow(main->GetHandle());
}

// The shortcut filter sees every key press first; true when it took it.
bool TakenAsShortcut(uintptr_t virtualKey) {
  CAppBase* app = GetApp();
  CShortcutManagerBase* shortcuts = app ? app->GetShortcutManager() : nullptr;
  return shortcuts && shortcuts->OnKeyDown(static_cast<int>(virtualKey)) == kResultHandled;
}

// The release or character of a key the filter took is dropped once.
bool ClearedShortcutMark() {
  CAppBase* app = GetApp();
  CShortcutManagerBase* shortcuts = app ? app->GetShortcutManager() : nullptr;
  if (!shortcuts || !shortcuts->IsHandled()) return false;
  shortcuts->ClearHandled();
  return true;
}

// The answer to the system-gesture query: press-and-hold off (0x1) with
// the gesture flag 0x200 beside it.
constexpr intptr_t kNoPressAndHold = 0x201;

// The high word is signed: 0xFF88 there reads as -120, a turn towards the user.
int WheelDelta(uintptr_t wParam) { return static_cast<int16_t>((wParam >> 16) & 0xFFFF); }

}  // namespace

intptr_t CWinWindow::WindowProc(platform::WindowHandle window, uint32_t message,
                                uintptr_t wParam, intptr_t lParam) {
  using namespace platform;
  // Counted before any handler runs and taken back on every return, so code below can tell that a
  // procedure is still on the stack.
  const CWindowProcedureScope inside;
  CAppBase* app = GetApp();
  const tCPoint point(PointParamX(lParam), PointParamY(lParam));
  switch (message) {
    case kMessageDestroy:
      // Only the end of the main window stops the ticks and the message loop; other windows just
      // go.
      if (GetMainWindow() == this) {
        if (CAppWin* appWin = dynamic_cast<CAppWin*>(app)) appWin->GetTickFlags().Stop();
        PostQuitMessage(0);
      }
      return 0;
    case kMessageSize:
      OnSizeMessage(wParam, lParam);
      break;
    case kMessagePaint:
      OnPaint();
      return 0;
    case kMessageClose:
      if (HoldForRunningStroke({window, message, wParam, lParam})) return 0;
      // Only the answer 2 lets the message reach the default procedure, which destroys the window.
      // Without an application object the window closes unasked.
      if (app && app->ConfirmQuit() != 2) return 0;
      break;
    case kMessageQueryEndSession:
    case kMessageEraseBackground:
      // For the session query, 1 agrees to the end. For the background it says that erasing is
      // done, so the system does not fill the window before OnPaint draws.
      return 1;
    case kMessageEndSession:
      // OnTerminate runs only when neither call takes the message over, so a running stroke and
      // pointer input still queued come before it.
      if (HoldForRunningStroke({window, message, wParam, lParam})) return 1;
      if (PostBehindQueuedPointerInput({window, message, wParam, lParam})) return 1;
      if (app) app->OnTerminate(static_cast<int>(lParam));
      return 1;
    case kMessageActivateApp:
    case kMessageUninitMenuPopup:
      if (app) app->GetActivationTimer().Start();
      break;
    case kMessageSetCursor: {
      const int kind = app ? app->GetCursorType() : 0;
      if (kind == 0) break;
      // The range check guards the table index. A kind outside it sets no cursor, but the answer 1
      // still keeps the default cursor away.
      if (kind > 0 && kind <= 5) SetStandardCursor(kCursorOfKind[kind]);
      return 1;
    }
    case kMessageDisplayChange:
      // A minimised window is left alone. The others keep their size, cut to the changed monitor,
      // or fill it again when maximised.
      if (!IsWindowMinimized(window))
        ApplyPlacement(m_maximised ? kPlaceMaximised : 0, -1.0f, -1.0f, nullptr, true);
      break;
    case kMessageNcDestroy:
      OnNcDestroy();
      return 0;
    case kMessageNcActivate:
      return OnActivation(wParam, lParam);
    case kMessageKeyDown:
      if (!TakenAsShortcut(wParam)) OnVirtualKey(static_cast<int>(wParam));
      return 0;
    case kMessageKeyUp:
      if (!ClearedShortcutMark()) OnKeyUp(static_cast<int>(wParam));
      return 0;
    case kMessageChar:
      // Bit 24 marks an extended key, such as Enter on the number pad. It is stored before
      // OnKeyDown gets the character.
      if (app) app->SetExtendedKey(static_cast<int>((lParam >> 24) & 1));
      if (!ClearedShortcutMark()) OnKeyDown(static_cast<int>(wParam & 0xFFFF));
      return 0;
    case kMessageSysKeyDown:
      if (TakenAsShortcut(wParam)) return 0;
      // With m_systemKeys set, Alt combinations are handled as ordinary keys and the system's own
      // meaning, such as Alt+F4 closing the window, does not apply.
      if (m_systemKeys) {
        OnVirtualKey(static_cast<int>(wParam));
        return 0;
      }
      // While there is a top backdrop, Alt+F4 acts as Escape instead of closing this window.
      if (m_backdrop && GetTopBackdrop() && wParam == static_cast<uintptr_t>(kKeyF4)) {
        OnKeyDown(kKeyCodeEscape);
        return 0;
      }
      break;
    case kMessageCommand:
      return 0;
    case kMessageHScroll:
      OnKeyDown(wParam == 0 ? kKeyCodeScrollLeft : kKeyCodeScrollRight);
      break;
    case kMessageVScroll:
      OnKeyDown(wParam == 0 ? kKeyCodeScrollUp : kKeyCodeScrollDown);
      break;
    case kMessageMenuChar:
      return kCloseMenu;
    case kMessageMouseMove:
      OnMouseMove(point);
      return 0;
    case kMessageMouseLeave:
      OnMouseLeave();
      return 0;
    case kMessageLeftButtonDown:
      // During a touch gesture the left button is ignored, so that the same contact does not also
      // act as a click.
      if (!IsTouchGestureUnderWay()) OnLeftDown(point);
      return 0;
    case kMessageLeftButtonUp:
      if (!IsTouchGestureUnderWay()) OnLeftUp(point);
      // This comes after the test above: ending the gesture first would clear the marks the test
      // reads, and the release could pass as a click.
      EndTouchGestures();
      ActivateMainWindowFrom(this);
      return 0;
    case kMessageRightButtonDown:
      OnRightDown(point);
      return 0;
    case kMessageRightButtonUp:
      OnRightUp(point);
      return 0;
    case kMessageMiddleButtonDown:
      OnMiddleDown(point);
      return 0;
    case kMessageMiddleButtonUp:
      OnMiddleUp(point);
      return 0;
    case kMessageMouseWheel:
      OnWheelMessage(wParam, lParam);
      return 0;
    case kMessageDropFiles:
      OnDroppedFiles(wParam);
      return 0;
    case kMessageTouch:
      return OnTouchMessage(window, wParam, lParam);
    case kMessageTabletQuerySystemGesture:
      if (m_backdrop && m_backdrop->DisablesPressAndHold()) return kNoPressAndHold;
      break;
    case kMessageTabletPacket:
      // The tablet manager gets the addresses of both parameters, so whatever it writes there is
      // what DefWindowProc receives below.
      if (CTabletManager* tablet = app ? app->GetTabletManager() : nullptr)
        tablet->OnPacket(&wParam, &lParam);
      break;
    case kMessageTabletInfoChange:
      if (CTabletManager* tablet = app ? app->GetTabletManager() : nullptr) tablet->OnInfoChange();
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void CWinWindow::OnVirtualKey(int virtualKey) {
  SKeyModifiers modifiers;
  if (CAppBase* app = GetApp()) {
    modifiers.control = app->IsControlDown();
    modifiers.shift = app->IsShiftDown();
    modifiers.alt = app->IsAltDown();
  }
  modifiers.modalOpen = m_backdrop && GetTopBackdrop();
  // A code of 0 means that the key has none under these modifiers, and nothing is sent on.
  if (const int keyCode = KeyCodeForVirtualKey(virtualKey, modifiers)) OnKeyDown(keyCode);
}

void CWinWindow::OnSizeMessage(uintptr_t kind, intptr_t lParam) {
  const int width = platform::PointParamX(lParam);
  const int height = platform::PointParamY(lParam);
  // A maximise to a size other than the stored one is placed anew. ApplyPlacement stores the new
  // size before it moves the window, so the size message from that move can match and end the
  // round.
  if (kind == platform::kSizeMaximized && (width != m_width || height != m_height)) {
    ApplyPlacement(kPlaceMaximised, -1.0f, -1.0f, nullptr, true);
    return;
  }
  SetBufferSize(width, height);
  if (kind == platform::kSizeMinimized) SetApplicationActive(0);
}

intptr_t CWinWindow::OnActivation(uintptr_t wParam, intptr_t lParam) {
  CAppBase* app = GetApp();
  if (CTabletManager* tablet = app ? app->GetTabletManager() : nullptr)
    tablet->OnActivate(&wParam, &lParam);
  SetApplicationActive(0);
  // The window being left gets wParam 0, but when lParam names another window of the program, the
  // application stays active.
  if (wParam || IsProgramWindow(static_cast<platform::WindowHandle>(lParam))) {
    SetApplicationActive(1);
    ReleaseSpaceBar();
  }
  // Every window draws its frame in the same state.
  tCArray<CWinWindow*>& windows = OpenWindowList();
  // The default procedure is called directly; sending the message instead would run OnActivation
  // again for each window.
  for (int i = 0; i < windows.GetCount(); ++i)
    platform::DefWindowProc(GetWindowAt(i)->GetHandle(), platform::kMessageNcActivate,
                            static_cast<uintptr_t>(IsApplicationActive()), lParam);
  return 1;
}

void CWinWindow::OnWheelMessage(uintptr_t wParam, intptr_t lParam) {
  CWinWindow* main = GetMainWindow();
  if (!main) return;
  int delta = WheelDelta(wParam);
  platform::Message queued;
  // Takes the wheel messages still queued for this window out and adds them up: a first turn of
  // 120 with three more waiting gives one turn of 480.
  while (platform::PeekMessage(queued, {m_handle, platform::kMessageMouseWheel,
                                        platform::kMessageMouseWheel},
                               true))
    delta += WheelDelta(queued.wParam);
  const tCPoint screen(platform::PointParamX(lParam), platform::PointParamY(lParam));
  const auto offer = [&screen, delta](CWinWindow* window) {
    int taken = 0;
    // Each window gets the point relative to its own origin.
    window->OnWheel(screen - window->GetScreenOrigin(), 0, delta, &taken);
    return taken != 0;
  };
  tCArray<CWinWindow*>& windows = OpenWindowList();
  for (int i = 0; i < windows.GetCount(); ++i) {
    CWinWindow* window = GetWindowAt(i);
    // The other windows are asked in list order and the first to take the turn ends the search;
    // the main window comes last.
    if (window != main && offer(window)) return;
  }
  offer(main);
}

void CWinWindow::OnDroppedFiles(uintptr_t drop) {
  tCArray<tCString> paths;
  const int count = platform::GetDroppedFileCount(drop);
  for (int i = 0; i < count; ++i) {
    std::u16string path;
    // A path that cannot be read is skipped, so there may be fewer paths than files dropped.
    if (platform::GetDroppedFile(drop, i, path)) paths.Add(tCString(path.data(), static_cast<int>(path.size())));
  }
  // This releases the system's drop data, so the paths are read before it, and it precedes the
  // early return so that an empty drop is released too.
  platform::FinishFileDrop(drop);
  CAppBase* app = GetApp();
  if (!paths.GetCount() || !app) return;
  tCArray<tCString> copy;
  copy.Copy(paths);
  app->OnFilesDropped(copy);
}
