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
  int PumpMessage() override;
  int RunMessageLoop() override;
  int GetProcessorCount() override;
  int HasPendingPaint() override;

  int GetShowState() const { return m_showState; }
  STickFlags& GetTickFlags() { return m_tick; }

 private:
  // Clears the running flag and waits until the tick thread has ended.
  void StopTickThread();

  int m_showState = 0;
  int m_comInitialized = 0;
  platform::InstanceLock m_instanceLock;
  int m_instanceExisted = 0;
  STickFlags m_tick;
  std::thread m_tickThread;
};
