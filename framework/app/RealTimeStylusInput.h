#pragma once
#include <memory>

#include "framework/base/PenSample.h"

class CSyncEventHandlerRTS;
class CWinWindow;

// A window's stylus source and its synchronous plug-in. Without a Tablet PC
// pen service the source carries the window's touch contacts only, which
// the tablet manager does not take for pen input.
class CRealTimeStylusInput {
 public:
  CRealTimeStylusInput() = default;
  ~CRealTimeStylusInput();
  CRealTimeStylusInput(const CRealTimeStylusInput&) = delete;
  CRealTimeStylusInput& operator=(const CRealTimeStylusInput&) = delete;

  // 0; 1 when the source cannot be attached to the window.
  int Create(CWinWindow* window);
  void Release();
  int IsGestureActive();
  int IsPenDown();
  void GetSample(SPenSample* sample, int* inverted);
  // True when the source brings pen samples, not only touch.
  bool CarriesPen() const { return m_carriesPen; }
  CSyncEventHandlerRTS* GetPlugin() const { return m_plugin.get(); }

 private:
  CWinWindow* m_window = nullptr;
  std::unique_ptr<CSyncEventHandlerRTS> m_plugin;
  bool m_carriesPen = false;
};

// Run by the window creation when touch input is enabled: 2 without a main
// window (the main window itself counts once it is being created), else 0
// with the window's stylus input made, or none when it cannot be.
int InitStylusInput(CWinWindow* window);
