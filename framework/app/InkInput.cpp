/*
 * Turns ink collector events into one current pen sample and a pen-down flag that other code
 * polls. Invoke picks a handler by dispatch id; the handlers, apart from the stroke one, change
 * the state of the CInkInput they refer to, and GetSample and IsPenDown read it back. That state
 * sits behind m_lock, which is not recursive, so code holding it must not call another method that
 * locks.
 */
#include "framework/app/InkInput.h"

#include <algorithm>

#include "platform/MessageQueue.h"

namespace {

constexpr float kPressureWithoutData = 0.94f;
constexpr char16_t kBarrelSwitch[] = u"Barrel Switch";
constexpr int kButtonDown = 2;

}  // namespace

int InkCollectorEvents::Invoke(int dispatchId, const SInkEventArgs& args) {
  switch (dispatchId) {
    case 1: OnStroke(args); break;
    case 2: OnCursorDown(args); break;
    case 3: OnNewPackets(args); break;
    case 4: OnNewInAirPackets(args); break;
    case 6: OnCursorButtonUp(args); break;
    case 8: OnCursorOutOfRange(args); break;
    case 27: OnMouseDown(args); break;
    case 32: OnMouseUp(args); break;
    default: break;
  }
  return 0;
}

// The collector keeps no ink.
void CInkEvents::OnStroke(const SInkEventArgs& args) {
  if (args.cancel) *args.cancel = 1;
}

void CInkEvents::OnCursorDown(const SInkEventArgs& args) {
  // A press with the barrel switch down is no pen press: it sets no flag and posts no message.
  if (args.cursor)
    for (const SInkCursor::SButton& button : args.cursor->buttons)
      if (button.state == kButtonDown && button.name == kBarrelSwitch) return;
  uintptr_t window = 0;
  {
    std::lock_guard<std::mutex> lock(m_input.m_lock);
    m_input.m_penDown = 1;
    // Without any pressure so far, a middling value stands in until the next packet, so the press
    // does not start at zero.
    if (!m_input.m_pressureSeen && m_input.m_sample.pressure == 0.0f) {
      m_input.m_sample.pressure = 0.5f;
      m_input.m_sample.tilt = 1.0f;
    }
    // Copied under the lock so that the message can be posted after the lock is released.
    window = m_input.m_window;
  }
  platform::PostMessage(window, platform::kMessagePenPress, 1, 0);
}

void CInkEvents::OnNewPackets(const SInkEventArgs& args) { m_input.OnPackets(args); }
void CInkEvents::OnNewInAirPackets(const SInkEventArgs& args) { m_input.OnPackets(args); }

void CInkEvents::OnCursorButtonUp(const SInkEventArgs&) {
  std::lock_guard<std::mutex> lock(m_input.m_lock);
  m_input.m_penDown = 0;
}

void CInkEvents::OnCursorOutOfRange(const SInkEventArgs&) {
  std::lock_guard<std::mutex> lock(m_input.m_lock);
  m_input.m_penDown = 0;
}

void CInkEvents::OnMouseDown(const SInkEventArgs&) {
  std::lock_guard<std::mutex> lock(m_input.m_lock);
  // Once packets have brought real pressure, a mouse event must not overwrite it.
  if (m_input.m_pressureSeen) return;
  m_input.m_mouseDown = 1;
  m_input.m_sample.pressure = kPressureWithoutData;
  m_input.m_sample.tilt = 1.0f;
}

void CInkEvents::OnMouseUp(const SInkEventArgs&) {
  std::lock_guard<std::mutex> lock(m_input.m_lock);
  m_input.m_sample.pressure = 0.0f;
  m_input.m_penDown = m_input.m_pressureSeen = m_input.m_mouseDown = 0;
}

void CInkInput::OnPackets(const SInkEventArgs& args) {
  // The upper bound is the last index, so 2 means three values: x, y and pressure.
  if (!args.packets || args.packetCount <= 0 || args.upperBound < 2) return;
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_busy) return;
  const int32_t* packet = args.packets;
  m_sample.x = static_cast<float>(packet[0]);
  m_sample.y = static_cast<float>(packet[1]);
  const float p = static_cast<float>(packet[2]);
  float pressure = kPressureWithoutData;
  // With a maximum of 1024, a raw 512 gives 512 * 1.02 / 1024 = 0.51; the small gain lets 1004 and
  // above reach the cap of 1.
  if (m_pressureMax != 0)
    pressure = p > 0.0f ? std::min(p * 1.02f / static_cast<float>(m_pressureMax), 1.0f) : 0.0f;
  float tilt = 1.0f;
  // Altitude 45 of 90 gives tilt 0.5. At zero or below, tilt stays 1 and the previous rotation is
  // kept.
  if (args.upperBound == 4 && m_altitudeMax != 0) {
    const float t = std::min(static_cast<float>(packet[3]) / static_cast<float>(m_altitudeMax), 1.0f);
    if (t > 0.0f) {
      tilt = t;
      m_sample.rotation = m_azimuthMax == 0 ? 0.0f
                                            : std::clamp(static_cast<float>(packet[4]) /
                                                             static_cast<float>(m_azimuthMax),
                                                         0.0f, 1.0f);
    }
  }
  if (pressure > 0.0f) m_pressureSeen = 1;
  if (m_penDown && pressure == 0.0f && m_mouseDown) {
    pressure = kPressureWithoutData;
    tilt = 1.0f;
  }
  m_inverted = args.cursor && args.cursor->invertedReadable ? args.cursor->inverted : 0;
  m_sample.pressure = pressure;
  m_sample.tilt = tilt;
}

int CInkInput::Create(uintptr_t window) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_window = window;
  m_collector = false;
  return 1;
}

void CInkInput::GetSample(SPenSample* sample, int* inverted) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (sample) {
    *sample = m_sample;
    sample->x = m_sample.x * m_scaleX;
    sample->y = m_sample.y * m_scaleY;
  }
  if (inverted) *inverted = m_inverted;
}

int CInkInput::IsPenDown() {
  {
    // The lock is held only for this test, not while the message queue is examined.
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_collector || m_busy) return 0;
  }
  platform::Message waiting;
  const bool mouseWaiting = platform::PeekMessage(
      waiting, {0, platform::kMessageLeftButtonUp, platform::kMessageMouseHWheel}, false);
  std::lock_guard<std::mutex> lock(m_lock);
  if (mouseWaiting) m_penDown = 0;
  return m_penDown;
}

void CInkInput::SetBusy(int busy) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_busy = busy;
}
