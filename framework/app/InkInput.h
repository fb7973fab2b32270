#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/PenSample.h"

// The events of an ink collector as the sink receives them: the cursor
// that caused them and the event's own values.
struct SInkCursor {
  struct SButton {
    std::u16string name;
    int state = 0;  // 2: down
  };
  std::vector<SButton> buttons;
  int inverted = 0;
  bool invertedReadable = true;
};

struct SInkEventArgs {
  const SInkCursor* cursor = nullptr;
  // Packets: count and values, upper bound of one packet's array (4 for
  // five values: x, y, pressure, altitude, azimuth).
  int packetCount = 0;
  const int32_t* packets = nullptr;
  int upperBound = -1;
  // The stroke event's cancel flag.
  int* cancel = nullptr;
};

// The sink base: every event handler does nothing.
class InkCollectorEvents {
 public:
  virtual ~InkCollectorEvents() = default;
  virtual void OnStroke(const SInkEventArgs&) {}
  virtual void OnCursorDown(const SInkEventArgs&) {}
  virtual void OnNewPackets(const SInkEventArgs&) {}
  virtual void OnNewInAirPackets(const SInkEventArgs&) {}
  virtual void OnCursorButtonUp(const SInkEventArgs&) {}
  virtual void OnCursorOutOfRange(const SInkEventArgs&) {}
  virtual void OnMouseDown(const SInkEventArgs&) {}
  virtual void OnMouseUp(const SInkEventArgs&) {}
  // Routes an event by its dispatch id; 0.
  int Invoke(int dispatchId, const SInkEventArgs& args);
};

class CInkInput;

// The ink input's sink.
class CInkEvents : public InkCollectorEvents {
 public:
  explicit CInkEvents(CInkInput& input) : m_input(input) {}
  void OnStroke(const SInkEventArgs& args) override;
  void OnCursorDown(const SInkEventArgs& args) override;
  void OnNewPackets(const SInkEventArgs& args) override;
  void OnNewInAirPackets(const SInkEventArgs& args) override;
  void OnCursorButtonUp(const SInkEventArgs& args) override;
  void OnCursorOutOfRange(const SInkEventArgs& args) override;
  void OnMouseDown(const SInkEventArgs& args) override;
  void OnMouseUp(const SInkEventArgs& args) override;

 private:
  CInkInput& m_input;
};

// The pen read through the platform's ink collector, on a Tablet PC whose
// main window has no stylus input. The collector's events may come on a
// platform thread; the sample and the flags are kept under a lock.
class CInkInput {
 public:
  CInkInput() = default;
  CInkInput(const CInkInput&) = delete;
  CInkInput& operator=(const CInkInput&) = delete;

  // No ink collector exists here: 1, and the manager uses another path.
  int Create(uintptr_t window);
  // Position in client pixels and the eraser flag.
  void GetSample(SPenSample* sample, int* inverted);
  int IsPenDown();
  void SetBusy(int busy);
  CInkEvents& GetEvents() { return m_events; }

 private:
  friend class CInkEvents;
  void OnPackets(const SInkEventArgs& args);

  std::mutex m_lock;
  bool m_collector = false;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  CInkEvents m_events{*this};
  SPenSample m_sample;
  int m_inverted = 0;
  int m_pressureMax = 1024;
  int m_altitudeMax = 90;
  int m_azimuthMax = 360;
  uintptr_t m_window = 0;
  int m_busy = 0;
  int m_pressureSeen = 0;
  int m_mouseDown = 0;
  int m_penDown = 0;
};
