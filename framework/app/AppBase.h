#pragma once
#include <cstdint>
#include <memory>

#include "framework/app/AppServicesAdapter.h"
#include "framework/app/AudioDevice.h"
#include "framework/app/MessageHub.h"
#include "framework/app/OpenWindowsSwitch.h"
#include "framework/app/Timer.h"
#include "framework/base/AppResources.h"
#include "framework/base/Array.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/JobGroup.h"
#include "framework/base/WideString.h"

class CAppWindow;
class CShortcutManagerBase;
class CTabletManager;
class CWindowBackdrop;
class CImageBase;
class CWinWindow;

// The single application object: it lives for the whole process and every
// framework service reaches it through GetApp. Its construction registers it
// as the framework base's application services. It holds what does not
// depend on the platform; CAppWin adds the platform side and the run.
class CAppBase : public tCCmdTarget {
 public:
  // The creator code before the program sets its own.
  static constexpr int kUnsetCreatorCode = ChunkTag('?', '?', '?', '?');

  CAppBase();
  ~CAppBase() override;
  CAppBase(const CAppBase&) = delete;
  CAppBase& operator=(const CAppBase&) = delete;

  // Once after the message loop has drained the queue.
  virtual void OnMessageLoopEnd() = 0;
  virtual int IsQuitting() { return m_quitting; }
  // The framework application does not hold a single-instance lock.
  virtual void CreateInstanceMutex(const tCString& /*name*/) {}
  // Sets the quit flag; the platform side also closes the main window.
  virtual void RequestQuit() { m_quitting = 1; }
  // 2 lets the main window close; anything else keeps it open.
  virtual int ConfirmQuit() { return 2; }
  virtual int SaveSettingsAndQuit() { return 0; }
  // One work item that nobody waits for, queued as tCJobGroup::QueueWorkItem
  // and QueueWorkItem2 queue it.
  virtual int QueueWorkItem2(tCJobFunction2 function, intptr_t first, intptr_t second);
  virtual int QueueWorkItem(tCJobFunction function, intptr_t value);
  // Show the main window minimised or restored; nothing without one; 0.
  virtual int MinimizeWindow() = 0;
  virtual int RestoreWindow() = 0;

  // The quality exported images are written with, 0 to 1. The program's
  // application object keeps it; without one nothing takes it.
  virtual float GetExportQuality() const { return 0.85f; }
  virtual int SetExportQuality(float) { return 10; }

  virtual int GetCreatorCode() { return m_creatorCode; }
  virtual void SetCreatorCode(int code) { m_creatorCode = code; }

  // Buttons and keys as they are at this moment (not as queued). The left
  // button is the primary one, the right one when the user swapped them.
  virtual int IsLeftButtonDown() = 0;
  virtual int IsRightButtonDown() = 0;
  virtual int IsMiddleButtonDown() = 0;
  // Down, and no press or release of any button waiting in the queue.
  virtual int IsLeftButtonHeld() = 0;
  virtual int IsRightButtonHeld() = 0;
  virtual int IsMiddleButtonHeld() = 0;
  virtual int IsAnyButtonDown() = 0;
  virtual int IsAnyButtonHeld() = 0;
  // A button message for the main window (any window without one) waits.
  virtual int HasPendingClick() = 0;
  virtual int IsKeyDown(int virtualKey) = 0;
  virtual int IsShiftDown() = 0;
  virtual int IsControlDown() = 0;
  virtual int IsAltDown() = 0;
  virtual int IsAppsKeyDown() = 0;
  // The pointer in screen pixels ((0, 0) when the platform cannot tell).
  virtual tCPoint& GetCursorPos(tCPoint& out) = 0;

  // The system cursor is the platform's; the custom cursor is a widget that
  // the main window's backdrop draws.
  // Around progress reports and dialogs: the first save remembers which
  // cursor is visible and shows the system cursor; one restore puts it back.
  virtual void SaveCursorState();
  virtual void RestoreCursorState();
  virtual void HideAllCursors();
  // The display counter is driven to exactly -1 (hidden) or 0 (shown), so
  // that hides and shows never pile up; both answer the counter.
  virtual int HideSystemCursor() = 0;
  virtual int ShowSystemCursor() = 0;
  virtual int IsSystemCursorVisible();
  virtual void HideCustomCursor();
  virtual void ShowCustomCursor();
  virtual int IsCustomCursorVisible();
  virtual int SetCursorPos(int x, int y) = 0;
  // Kinds: 0 arrow, 1 hand, 2 wait, 3 cross, 4 no-entry, 5 text beam;
  // another kind is stored and selects nothing.
  virtual int GetCursorType() = 0;
  virtual void SetCursorType(int kind) = 0;
  // On every tick: the custom cursor follows the pointer while tracking.
  virtual void UpdateCustomCursor();

  // One tick at once; 0 and 2 are both answered as 0.
  virtual int RunTickNow();
  // While the tick-ready flag is clear, the tick skips its window and widget
  // work.
  virtual int IsTickReady();
  virtual void SetTickReady();
  virtual void ClearTickReady();

  virtual void DisableCursorTracking() { m_cursorTracking = 0; }
  virtual void EnableCursorTracking() { m_cursorTracking = 1; }

  // Waits for the next message and handles it and all queued behind it;
  // 0 to go on, else the code that ends the loop.
  virtual int PumpMessage() = 0;
  // Drops queued mouse messages of any window, at most 100.
  virtual void FlushMouseMessages() = 0;

  // The clipboard: 0; 2 when there is nothing to put or take (no image, no
  // pixels, a compressed image; no text or image on the clipboard); 24 when
  // the clipboard cannot be opened, read or written; a decoder's code for
  // an encoded image.
  virtual int SetClipboardImage(CImageBase* image) = 0;
  virtual int SetClipboardText(const tCString& text) = 0;
  virtual int GetClipboardImage(CImageBase* image) = 0;
  virtual int GetClipboardText(tCString& out) = 0;

  // The paths are the caller's own copy; the framework discards them.
  virtual int OnFilesDropped(tCArray<tCString>& /*paths*/) { return 0; }

  // Offers a notification to the application's own handler, then to the
  // hub's listeners, then to the main window's backdrop; the first non-zero
  // answer, or 0.
  virtual int DispatchNotification(uint32_t code, tCCmdTarget* sender, int64_t value);
  virtual int AddListener(tCCmdTarget* listener) { return m_hub.Add(listener); }
  virtual void RemoveListener(tCCmdTarget* listener) { m_hub.Remove(listener); }
  virtual int NotifyListeners(uint32_t code, tCCmdTarget* sender, int64_t value) {
    return m_hub.OnNotify(code, sender, value);
  }

  // The first start-up step: opens the system resource file and loads the
  // system string file. A missing resource file is no failure (nothing is
  // loaded, and lookups find nothing), nor is a missing string file.
  virtual int InitResources();

  // Registry values under the machine or the user root: 0, or 11 when the
  // value cannot be read (missing, of the other type, an empty text) or
  // written.
  virtual int ReadMachineString(const tCString& key, const tCString& name, tCString& out) = 0;
  virtual int ReadMachineDword(const tCString& key, const tCString& name, int& out) = 0;
  virtual int WriteMachineString(const tCString& key, const tCString& name,
                                 const tCString& value) = 0;
  virtual int WriteMachineDword(const tCString& key, const tCString& name, int value) = 0;
  virtual int ReadUserString(const tCString& key, const tCString& name, tCString& out) = 0;
  virtual int ReadUserDword(const tCString& key, const tCString& name, int& out) = 0;
  virtual int WriteUserString(const tCString& key, const tCString& name,
                              const tCString& value) = 0;
  virtual int WriteUserDword(const tCString& key, const tCString& name, int value) = 0;

  virtual CAudioDevice* GetAudioDevice() { return &m_audio; }

  // Extension points with fixed answers; nothing in the framework calls them.
  virtual int ReservedHook1(int64_t /*value*/) { return 0; }
  virtual int ReservedHook2(int64_t /*a*/, int64_t /*b*/, int64_t /*c*/) { return 0; }
  // Shows a failure to the user; the framework application shows nothing.
  virtual int ShowErrorMessage(int /*code*/, const tCString& /*detail*/) { return 0; }
  virtual int ReservedHook3() { return -1; }

  // One tick: 0 or 2 normally, another code ends the loop.
  virtual int OnTick(int unused);
  // Until quit or a failure: the first non-zero code of PumpMessage, or 0.
  virtual int RunMessageLoop() = 0;
  virtual int GetProcessorCount() = 0;
  // The second start-up step, with the rebuilt command line.
  virtual int InitInstance(const tCString& /*commandLine*/) { return 0; }
  virtual int ExitInstance() { return 0; }
  // A step of background work on every tick while the tick-ready flag is
  // set; a non-zero answer ends that tick with it.
  virtual int TickHook() { return 0; }
  // The main window, placed by the placement flags or sized (0 x 0: the
  // backdrop's size); without a class name the backdrop's resource name.
  // A keep flag of 0 makes it maximised. 0; 5 when no window object can be
  // made; 1 when the window cannot be created; the backdrop's hook's code.
  virtual int CreateMainWindow(CWindowBackdrop* backdrop, int iconId, int flags, float width,
                               float height, float x, float y, const char* className,
                               int keep);
  virtual int CreateMainWindowSized(CWindowBackdrop* backdrop, int iconId, int width, int height,
                                    const char* className, int keep);
  // Null when out of memory.
  virtual CAppWindow* NewWindow();
  // Whether a paint message waits in the UI thread's queue.
  virtual int HasPendingPaint() = 0;
  // The third start-up step.
  virtual int PostInit();
  // Last-chance clean-up: 0 after a crash, or the flags of the system's
  // shut-down message (bit 0: the program is closed to be restarted).
  virtual int OnTerminate(int /*flags*/) { return 0; }
  virtual int ReservedHook4(int64_t /*value*/) { return 0; }

  // Both end with "/".
  tCString GetProgramFolder() const { return m_programFolder; }
  tCString GetBaseFolder() const { return m_baseFolder; }
  tCString& GetProgramFolder(tCString& out) const { return out = m_programFolder; }
  tCString& GetBaseFolder(tCString& out) const { return out = m_baseFolder; }

  tCAppResources& GetResources() { return m_resources; }
  // Pools 0 to 5 (0 text and image lists, 1 images, 5 fonts); pool -1
  // searches pools 0 to 4. The pools own what is added.
  tCResourceObject* FindResource(int pool, const tCString& name) {
    return m_resources.FindResource(pool, name);
  }
  tCResourceObject* FindResourceById(int pool, int id) {
    return m_resources.FindResourceById(pool, id);
  }
  int AddResource(int pool, tCResourceObject* object) {
    return m_resources.AddResource(pool, object);
  }
  // The part-th "|" field of the text of id in the main string table, or
  // "%%String Table Error".
  int GetString(tCString& out, int id, int part = 0) {
    return m_resources.GetStringTable().GetString(out, id, part);
  }

  // Null until PostInit.
  CTabletManager* GetTabletManager() const { return m_tabletManager.get(); }
  // Releases the tablet context first at exit or after a crash.
  void DestroyTabletManager();
  // Registered by the shortcut settings; not owned.
  CShortcutManagerBase* GetShortcutManager() const { return m_shortcutManager; }
  void SetShortcutManager(CShortcutManagerBase* manager) { m_shortcutManager = manager; }

  // Restarted when the program is activated and when a popup menu closes.
  CTimer& GetActivationTimer() { return m_activationTimer; }
  int GetTickCount() const { return m_tickCount; }
  // Bit 24 of the last character message: an extended key.
  int GetExtendedKey() const { return m_extendedKey; }
  void SetExtendedKey(int extended) { m_extendedKey = extended; }

 protected:
  // The main window's backdrop, or null.
  static CWindowBackdrop* MainBackdrop();
  void PumpWindowStylusEvents();
  // The steps the two main-window creations share around their own.
  template <class Creation>
  int CreateMainWindowWith(CWindowBackdrop* backdrop, const char* className, int keep,
                           Creation create);

  int m_quitting = 0;
  // Kept by the platform's HideSystemCursor and ShowSystemCursor.
  int m_systemCursorHidden = 0;
  int m_cursorTracking = 1;

 private:
  int m_creatorCode = kUnsetCreatorCode;
  int m_tickReady = 0;
  CTimer m_activationTimer;
  tCString m_programFolder;
  tCString m_baseFolder;
  CAppServicesAdapter m_services{*this};
  // Its pools are cleared 0 to 5 before its tables and files go.
  tCAppResources m_resources;
  // The other windows are switched off while a file dialog runs.
  COpenWindowsSwitch m_modalWindows;
  CMessageHub m_hub;
  CAudioDevice m_audio;
  int m_tickCount = 0;
  int m_savedSystemCursorVisible = 1;
  int m_savedCustomCursorVisible = 0;
  int m_cursorStateSaved = 0;
  int m_extendedKey = 0;
  std::unique_ptr<CTabletManager> m_tabletManager;
  CShortcutManagerBase* m_shortcutManager = nullptr;
};

// Null while no application object exists.
CAppBase* GetApp();
// Null when there is no application object or no main window.
CWinWindow* GetMainWindow();
void SetMainWindow(CWinWindow* window);

// Assign the application's folders to an existing string; 0.
int GetProgramFolderInto(tCString* out);
int GetBaseFolderInto(tCString* out);
