#pragma once
#include <thread>

#include "framework/app/AppBase.h"
#include "framework/app/TickThread.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"

// The platform side of the application object and its run: start-up steps,
// message loop, tick thread and shut-down.
class CAppWin : public CAppBase {
 public:
  CAppWin() = default;
  ~CAppWin() override;

  // The whole life of the program after the entry point: the start-up
  // steps, the message loop and the exit step; a framework result code.
  // A failed start answers a non-zero code.
  virtual int Run(const tCString* commandLine, int showState);
  // Offered every message after its dispatch: 0 goes on, anything else
  // ends the loop with that code.
  virtual int HookMessage(const platform::Message* message);
  int IsComInitialized() const { return m_comInitialized; }

  // A second holder of the same name makes Run stop at once.
  void CreateInstanceMutex(const tCString& name) override;
  void RequestQuit() override;
  void OnMessageLoopEnd() override {}
  int HideSystemCursor() override;
  int ShowSystemCursor() override;
  int SetCursorPos(int x, int y) override;
  tCPoint& GetCursorPos(tCPoint& out) override;
  int GetCursorType() override { return m_cursorType; }
  void SetCursorType(int kind) override;
  int PumpMessage() override;
  void FlushMouseMessages() override;
  int RunMessageLoop() override;
  int GetProcessorCount() override;
  int HasPendingPaint() override;
  int MinimizeWindow() override;
  int RestoreWindow() override;

  int IsLeftButtonDown() override;
  int IsRightButtonDown() override;
  int IsMiddleButtonDown() override;
  int IsLeftButtonHeld() override;
  int IsRightButtonHeld() override;
  int IsMiddleButtonHeld() override;
  int IsAnyButtonDown() override;
  int IsAnyButtonHeld() override;
  int HasPendingClick() override;
  int IsKeyDown(int virtualKey) override;
  int IsShiftDown() override;
  int IsControlDown() override;
  int IsAltDown() override;
  int IsAppsKeyDown() override;

  int SetClipboardImage(CImageBase* image) override;
  int SetClipboardText(const tCString& text) override;
  int GetClipboardImage(CImageBase* image) override;
  int GetClipboardText(tCString& out) override;

  int ReadMachineString(const tCString& key, const tCString& name, tCString& out) override;
  int ReadMachineDword(const tCString& key, const tCString& name, int& out) override;
  int WriteMachineString(const tCString& key, const tCString& name,
                         const tCString& value) override;
  int WriteMachineDword(const tCString& key, const tCString& name, int value) override;
  int ReadUserString(const tCString& key, const tCString& name, tCString& out) override;
  int ReadUserDword(const tCString& key, const tCString& name, int& out) override;
  int WriteUserString(const tCString& key, const tCString& name, const tCString& value) override;
  int WriteUserDword(const tCString& key, const tCString& name, int value) override;

  // The program's language from the user's locale: 0 English, 1 French, 2
  // German, 3 Italian, 4 Spanish of Spain, 14 other Spanish, 5 Dutch, 6
  // Russian, 7 Chinese (simplified), 8 Chinese (traditional), 9 Japanese,
  // 10 Greek, 11 Turkish, 12 Portuguese, 13 Brazilian Portuguese, 15
  // Korean; -1 any other.
  virtual int GetUserLanguageCode();

  int GetShowState() const { return m_showState; }
  STickFlags& GetTickFlags() { return m_tick; }
  // The program's arguments exactly as it was given them, its own path
  // left out; the command line handed to the start-up steps is rebuilt from
  // them for display and is not for taking apart.
  void SetArguments(const tCArray<tCString>& arguments) { m_arguments.Copy(arguments); }
  const tCArray<tCString>& GetArguments() const { return m_arguments; }

 private:
  // Clears the running flag and waits until the tick thread has ended.
  void StopTickThread();
  // Destroys the main window when it exists and is open.
  void DestroyMainWindow();
  // Drives the platform's cursor display counter to exactly the target.
  int DriveCursorCounter(int target);

  int m_showState = 0;
  int m_comInitialized = 0;
  platform::InstanceLock m_instanceLock;
  int m_instanceExisted = 0;
  STickFlags m_tick;
  std::thread m_tickThread;
  int m_cursorType = 0;
  tCArray<tCString> m_arguments;
};
