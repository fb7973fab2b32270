#pragma once
#include <cstdint>

#include "framework/app/AppServicesAdapter.h"
#include "framework/app/MessageHub.h"
#include "framework/app/Timer.h"
#include "framework/base/AppResources.h"
#include "framework/base/Array.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/JobGroup.h"
#include "framework/base/WideString.h"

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
  // One work item on the system thread pool that nobody waits for (at once
  // on the calling thread while multithreading is off); 0, or 5.
  virtual int QueueWorkItem2(tCJobFunction2 function, intptr_t first, intptr_t second) {
    return tCJobGroup::QueueWorkItem2(function, first, second);
  }
  virtual int QueueWorkItem(tCJobFunction function, intptr_t value) {
    return tCJobGroup::QueueWorkItem(function, value);
  }

  virtual int GetCreatorCode() { return m_creatorCode; }
  virtual void SetCreatorCode(int code) { m_creatorCode = code; }

  // The system cursor is the platform's; the custom cursor is a widget that
  // the main window's backdrop draws.
  virtual void HideAllCursors();
  virtual int HideSystemCursor() = 0;
  virtual int ShowSystemCursor() = 0;
  virtual int IsSystemCursorVisible();
  virtual void HideCustomCursor();
  virtual void ShowCustomCursor();
  virtual int IsCustomCursorVisible();

  // One tick at once; 0 and 2 are both answered as 0.
  virtual int RunTickNow();
  // While the tick-ready flag is clear, the tick skips its window and widget
  // work.
  virtual int IsTickReady();
  virtual void SetTickReady();
  virtual void ClearTickReady();

  // Waits for the next message and handles it and all queued behind it;
  // 0 to go on, else the code that ends the loop.
  virtual int PumpMessage() = 0;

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

  // Restarted when the program is activated and when a popup menu closes.
  CTimer& GetActivationTimer() { return m_activationTimer; }
  int GetTickCount() const { return m_tickCount; }

 protected:
  int m_quitting = 0;
  // Kept by the platform's HideSystemCursor and ShowSystemCursor.
  int m_systemCursorHidden = 0;

 private:
  int m_creatorCode = kUnsetCreatorCode;
  int m_tickReady = 0;
  CTimer m_activationTimer;
  tCString m_programFolder;
  tCString m_baseFolder;
  CAppServicesAdapter m_services{*this};
  // Its pools are cleared 0 to 5 before its tables and files go.
  tCAppResources m_resources;
  CMessageHub m_hub;
  int m_tickCount = 0;
};

// Null while no application object exists.
CAppBase* GetApp();
// Null when there is no application object or no main window.
CWinWindow* GetMainWindow();
