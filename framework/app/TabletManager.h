#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/PenSample.h"
#include "platform/TabletContext.h"

class CInkInput;
class CRealTimeStylusInput;

// The application's one pen-input manager. It chooses the path at start-up
// and when the tablet preferences change (a tablet context, the main
// window's stylus input or the ink collector, else the mouse) and is where
// tools, the canvas and script playback read the pen. UI thread only.
class CTabletManager {
 public:
  // Sentinel pressures of the tablet path: no pen seen since the context
  // opened; the pen hovers while no stroke is active.
  static constexpr float kNoPenYet = -1000.0f;
  static constexpr float kHovering = -2000.0f;
  // How long ReadPointer waits for a stroke's first packet.
  static constexpr uint32_t kFirstPacketWaitMilliseconds = 20;

  CTabletManager();
  ~CTabletManager();
  CTabletManager(const CTabletManager&) = delete;
  CTabletManager& operator=(const CTabletManager&) = delete;

  // Closes the paths it opened and chooses anew; 0, or a failure code.
  int Start();
  // 2 when the tablet context is off, missing or there is no main window;
  // 5 out of memory.
  int OpenWintab();
  // 2 when the stylus and ink paths are not available.
  int StartTabletPC();
  void OnActivate(uintptr_t* wParam, intptr_t* lParam);
  void OnPacket(uintptr_t* wParam, intptr_t* lParam);
  void OnInfoChange();
  void PumpStylusEvent();

  // 0 for a pen sample, 1 for a mouse sample.
  int ReadPointer(SPenSample* sample);
  int IsPenDown();
  // One pass of a modal pointer loop: the pen's queued events are drained
  // and the next message is handled. 1 while the button or pen is still
  // down, 0 once released (or when the program quits).
  int PumpPenEvents();
  int FlushPenInput();
  // Remembers whether text fields now take numbers, and tells the main
  // window's input method (which picks the on-screen keyboard's layout).
  void SetNumericInput(int numeric);
  int IsNumericInput() const { return m_numericScope; }

  // Set by the canvas when a stroke begins, cleared when it ends.
  void SetStrokeActive(int active);
  int IsStrokeActive() const { return m_strokeActive; }
  void SetWaitForPacket(int wait) { m_waitForPacket = wait; }

  bool HasWintabContext() const { return m_context != nullptr; }
  // The stylus or ink path is in use.
  bool UsesTabletPc() const { return m_stylusInput || m_inkInput; }
  CRealTimeStylusInput* GetStylusInput() const { return m_stylusInput; }
  CInkInput* GetInkInput() const { return m_inkInput.get(); }
  const SPenSample& GetCurrentSample() const { return m_sample; }

 private:
  void CloseWintab();
  // The tablet path's steps of ReadPointer.
  void WaitForFirstPacket();
  void TakeNewestPacket();
  float PacketPressure(const platform::TabletPacket& packet) const;
  // Screen point to the main window's client pixels.
  static void RootToLocal(float& x, float& y);

  std::unique_ptr<platform::TabletContextHandle> m_context;
  CRealTimeStylusInput* m_stylusInput = nullptr;
  std::unique_ptr<CInkInput> m_inkInput;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  SPenSample m_sample;
  int m_virtualLeft = 0;
  int m_virtualTop = 0;
  int m_strokeActive = 0;
  int m_numericScope = 0;
  float m_altitudeResolution = 1.0f;
  float m_azimuthResolution = 1.0f;
  int m_cursorIndex = 0;
  int m_previousCursorIndex = -1;
  uint8_t m_pressureButton = 0;
  float m_marksBase = 0.0f;
  float m_marksRange = 0.0f;
  float m_axisMinimum = 0.0f;
  float m_axisRange = 0.0f;
  int m_waitForPacket = 0;
};

// The last sample came from the eraser end.
int GetPenInverted();
void SetPenInverted(int inverted);
// The device reports azimuth and altitude.
int GetPenOrientationAvailable();

// Press-and-hold and flicks are the pen service's gestures, which do not
// exist here: both only remember the wish per window.
void SetPenPressAndHold(uintptr_t window, bool enable);
void SetPenFlicks(uintptr_t window, bool enable);
