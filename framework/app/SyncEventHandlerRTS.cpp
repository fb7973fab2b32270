/*
 * Turns raw stylus packets into a scaled pen sample, press and release events and two-finger
 * gestures. StylusDown, Packets and StylusUp update the contact maps and the sample under m_lock
 * and append codes to m_queue through QueueLocked, which also copies the gesture record to
 * m_snapshot for gesture codes. HandleEvent takes one code per call on the UI thread and acts on
 * it after letting go of the lock. Methods ending in Locked expect the caller to hold m_lock; it
 * is not recursive, so they must not call the methods that take it.
 */
#include "framework/app/SyncEventHandlerRTS.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/app/AppWin.h"
#include "framework/app/GestureTurn.h"
#include "framework/app/TickDemand.h"
#include "framework/app/WinWindow.h"
#include "platform/MessageQueue.h"

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Status bit of a contact that is not to be taken (an inverted or
// secondary contact the source marks so).
constexpr int32_t kIgnoredContact = 8;
// Squared distances in pixels: a second finger farther than 50 starts a
// gesture; a single one moved farther than 10 is a press.
constexpr float kGestureStartDistance2 = 2500.0f;
constexpr float kPressMoveDistance2 = 100.0f;
// A contact held longer than this is a press even if it never moved.
constexpr uint32_t kPressHoldMilliseconds = 80;
// Step rotations near a quarter turn are noise of fingers swapping order.
constexpr float kQuarterTurnLow = 1.2566371f;
constexpr float kQuarterTurnHigh = 1.8849557f;
// Used when the pressure maximum is 0 and there is nothing to divide by.
constexpr float kFullPressureWithoutScale = 0.94f;

float Distance2(float ax, float ay, float bx, float by) {
  return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}


}  // namespace

CSyncEventHandlerRTS::CSyncEventHandlerRTS(CWinWindow* window, bool touchOnly)
    : m_window(window), m_touchOnly(touchOnly) {
  m_sample.tilt = 1.0f;
}

// While busy is set, contacts going down and up are still counted, but packets are dropped and
// IsPenDown answers 0.
void CSyncEventHandlerRTS::SetBusy(int busy) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_busy = busy;
}

void CSyncEventHandlerRTS::SetScale(float x, float y) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_scaleX = x;
  m_scaleY = y;
}

void CSyncEventHandlerRTS::SetMaxima(int pressure, int altitude, int azimuth) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_pressureMax = pressure;
  m_altitudeMax = altitude;
  m_azimuthMax = azimuth;
}

tCPoint CSyncEventHandlerRTS::ClientOrigin() const {
  return m_window ? m_window->GetScreenOrigin() : tCPoint();
}

// The last value of a packet is its status, so the count gives the layout: 3 is x, y and status, 4
// adds pressure, 6 adds altitude and azimuth. Without a pressure value the maximum stands in,
// which reads as full pressure.
CSyncEventHandlerRTS::SRaw CSyncEventHandlerRTS::ReadPacket(int valuesPerPacket,
                                                            const int32_t* packet) const {
  SRaw raw{static_cast<float>(packet[0]), static_cast<float>(packet[1]),
           static_cast<float>(m_pressureMax), 0.0f, 0.0f};
  if (valuesPerPacket >= 4) raw.pressure = static_cast<float>(packet[2]);
  if (valuesPerPacket >= 6) {
    raw.altitude = static_cast<float>(packet[3]);
    raw.azimuth = static_cast<float>(packet[4]);
  }
  return raw;
}

void CSyncEventHandlerRTS::ScalePosition(const SRaw& raw) {
  m_sample.x = raw.x * m_scaleX;
  m_sample.y = raw.y * m_scaleY;
}

float CSyncEventHandlerRTS::ScalePressure(float pressure) const {
  if (m_pressureMax == 0) return kFullPressureWithoutScale;
  // The factor lets full pressure come a little before the maximum: with 1024, a reading of 512
  // gives 0.51 and 1004 already gives 1.0.
  return std::clamp(pressure * 1.02f / static_cast<float>(m_pressureMax), 0.0f, 1.0f);
}

// Both angles become fractions of their maxima: altitude 45 of 90 gives tilt 0.5, azimuth 90 of
// 360 gives rotation 0.25. A missing or zero altitude gives tilt 1 and leaves the rotation of the
// last sample.
void CSyncEventHandlerRTS::ScaleOrientation(const SRaw& raw) {
  if (m_altitudeMax == 0) {
    m_sample.tilt = 1.0f;
    return;
  }
  const float t = std::min(raw.altitude / static_cast<float>(m_altitudeMax), 1.0f);
  if (!(t > 0.0f)) {
    m_sample.tilt = 1.0f;
    return;
  }
  m_sample.tilt = t;
  m_sample.rotation =
      m_azimuthMax == 0
          ? 0.0f
          : std::clamp(raw.azimuth / static_cast<float>(m_azimuthMax), 0.0f, 1.0f);
}

void CSyncEventHandlerRTS::StylusDown(const platform::StylusInfo& info, int valuesPerPacket,
                                      const int32_t* packet) {
  // Asked before m_lock is taken. Contacts are kept in screen pixels, the sample without this
  // origin.
  const tCPoint origin = ClientOrigin();
  std::lock_guard<std::mutex> lock(m_lock);
  // Every contact is counted, so that its going up balances it.
  if (m_contactCount++ == 0) m_sample.pressure = 0.0f;
  if (m_busy || valuesPerPacket < 3 || !packet) return;
  if (packet[valuesPerPacket - 1] & kIgnoredContact) return;
  const SRaw raw = ReadPacket(valuesPerPacket, packet);
  ScalePosition(raw);
  m_sample.pressure = ScalePressure(raw.pressure);
  ScaleOrientation(raw);
  m_inverted = info.inverted ? 1 : 0;
  const CManipPoint contact{static_cast<float>(origin.x) + m_sample.x,
                            static_cast<float>(origin.y) + m_sample.y, info.stylusId};
  m_current[info.stylusId] = contact;
  // With both maps equal, a finger that has just landed does not shift the centroid in the next
  // gesture step.
  m_previous = m_current;
  // The first contact is only a candidate: its landing point is kept as the reference, and the
  // press is queued once it moves far enough, lifts or outlasts the hold time.
  if (m_contactCount == 1) {
    m_gestureActive = 0;
    m_twoFinger = 0;
    m_gesture.centreX = contact.x;
    m_gesture.centreY = contact.y;
    if (!m_pendingPress) {
      m_pendingPress = 1;
      m_pressTimer.Start();
    }
    return;
  }
  // Measured from where the first finger landed. Fingers at (100, 100) and (160, 100) give 3600,
  // above 2500, and the centre becomes their midpoint (130, 100).
  if (m_contactCount == 2 && !m_twoFinger &&
      Distance2(contact.x, contact.y, m_gesture.centreX, m_gesture.centreY) >
          kGestureStartDistance2) {
    m_gesture.centreX = (contact.x + m_gesture.centreX) * 0.5f;
    m_gesture.centreY = (contact.y + m_gesture.centreY) * 0.5f;
    m_twoFinger = 1;
    QueueLocked(kEventGestureBegin);
  }
  // A further contact ends the wait for a press, even when it is too near to start a gesture.
  m_pendingPress = 0;
}

void CSyncEventHandlerRTS::Packets(const platform::StylusInfo& info, int packetCount,
                                   int bufferLength, const int32_t* packets) {
  if (packetCount <= 0 || !packets) return;
  const int valuesPerPacket = bufferLength / packetCount;
  if (valuesPerPacket < 3) return;
  const tCPoint origin = ClientOrigin();
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_busy) return;
  const auto screenOf = [&](const int32_t* packet) {
    return CManipPoint{static_cast<float>(origin.x) + packet[0] * m_scaleX,
                       static_cast<float>(origin.y) + packet[1] * m_scaleY, info.stylusId};
  };
  // The gesture follows the first packet of the batch, while the pen sample below takes the one
  // with the most pressure.
  if (m_twoFinger && m_contactCount > 1) {
    const auto it = m_current.find(info.stylusId);
    if (it != m_current.end()) it->second = screenOf(packets);
    GestureStepLocked();
    QueueLocked(kEventGestureUpdate);
  }
  // A short peak of pressure inside a batch is kept this way; among equals the earliest stays.
  // With three values there is no pressure to compare.
  const int32_t* chosen = packets;
  if (valuesPerPacket >= 4)
    for (int i = 1; i < packetCount; ++i) {
      const int32_t* candidate = packets + i * valuesPerPacket;
      if (candidate[2] > chosen[2]) chosen = candidate;
    }
  SRaw raw = ReadPacket(valuesPerPacket, chosen);
  if (valuesPerPacket <= 5) raw.altitude = raw.azimuth = 0.0f;
  const CManipPoint position = screenOf(chosen);
  // A move of (8, 7) from the landing point gives 113, over the limit of 100, and confirms the
  // press without waiting for the hold time.
  if (m_pendingPress && m_contactCount == 1 &&
      Distance2(m_gesture.centreX, m_gesture.centreY, position.x, position.y) >
          kPressMoveDistance2) {
    m_pendingPress = 0;
    QueueLocked(kEventPress);
  }
  ScalePosition(raw);
  ScaleOrientation(raw);
  m_inverted = info.inverted ? 1 : 0;
  // A pen in the air moves the sample but leaves its pressure as it was.
  if (m_contactCount > 0) m_sample.pressure = ScalePressure(raw.pressure);
}

void CSyncEventHandlerRTS::StylusUp(const platform::StylusInfo& info) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_contactCount == 1) {
    // A tap shorter than the hold time still gives a press, which has to stand in the queue before
    // its release.
    if (m_pendingPress) {
      m_pendingPress = 0;
      QueueLocked(kEventPress);
    }
    m_contactCount = 0;
    // Queued before m_gesture is cleared, because QueueLocked copies the totals that the end event
    // reports.
    QueueLocked(kEventGestureEnd);
    m_current.clear();
    m_previous.clear();
    m_gesture = SGesture();
    m_twoFinger = 0;
    QueueLocked(kEventRelease);
    return;
  }
  if (m_contactCount > 0) --m_contactCount;
  m_current.erase(info.stylusId);
}

// Compares the fingers with their last step: the shift of the centroid is the translation, the
// mean turn about it the rotation, and the ratio of the summed distances to it the scale.
void CSyncEventHandlerRTS::GestureStepLocked() {
  if (m_current.size() != m_previous.size() || m_current.size() < 2) return;
  const auto centroid = [](const std::map<uint32_t, CManipPoint>& contacts) {
    float x = 0.0f;
    float y = 0.0f;
    for (const auto& [id, contact] : contacts) {
      x += contact.x;
      y += contact.y;
    }
    const float count = static_cast<float>(contacts.size());
    return std::pair<float, float>(x / count, y / count);
  };
  const auto [cx, cy] = centroid(m_current);
  const auto [px, py] = centroid(m_previous);
  m_gesture.stepTranslationX = cx - px;
  m_gesture.stepTranslationY = cy - py;
  m_gesture.totalTranslationX += m_gesture.stepTranslationX;
  m_gesture.totalTranslationY += m_gesture.stepTranslationY;
  int pairs = 0;
  float angleSum = 0.0f;
  float currentLength = 0.0f;
  float previousLength = 0.0f;
  // Both maps are ordered by stylus id, so walking them together pairs each finger with its own
  // earlier position as long as they hold the same ids.
  for (auto cur = m_current.begin(), prev = m_previous.begin(); cur != m_current.end();
       ++cur, ++prev) {
    const float ux = cur->second.x - cx;
    const float uy = cur->second.y - cy;
    const float vx = prev->second.x - px;
    const float vy = prev->second.y - py;
    const float uLength = std::hypot(ux, uy);
    const float vLength = std::hypot(vx, vy);
    // A finger on the centroid has no direction, and leaving it out keeps previousLength above
    // zero for the division below.
    if (!(uLength > 0.0f) || !(vLength > 0.0f)) continue;
    ++pairs;
    // Turns are kept from 0 up to a full circle: a step of -0.1 becomes 6.183, and added to a
    // total of 0.3 the fmod below brings it back to 0.2.
    float angle = std::atan2(uy, ux) - std::atan2(vy, vx);
    while (angle < 0.0f) angle += kTwoPi;
    angleSum += angle;
    currentLength += uLength;
    previousLength += vLength;
  }
  if (pairs > 0) {
    float stepRotation = std::fmod(angleSum / static_cast<float>(pairs), kTwoPi);
    // Two fingers 100 pixels apart that move to 120 apart give 1.2.
    float stepScale = currentLength / previousLength;
    if (stepRotation > kQuarterTurnLow && stepRotation < kQuarterTurnHigh) stepRotation = 0.0f;
    // A jump this large in one step counts as no scaling, so that it does not stay in totalScale.
    if (stepScale > 2.0f || stepScale < 0.3f) stepScale = 1.0f;
    m_gesture.stepRotation = stepRotation;
    m_gesture.stepScale = stepScale;
    m_gesture.totalRotation = std::fmod(m_gesture.totalRotation + stepRotation, kTwoPi);
    m_gesture.totalScale *= stepScale;
  }
  // The next step starts from here; otherwise this motion would enter the totals twice.
  m_previous = m_current;
}

void CSyncEventHandlerRTS::QueueLocked(int code) {
  // The UI thread takes the queue on its ticks, which may be asleep.
  TickDemand().RequestTick();
  if (code == kEventPress || code == kEventRelease) {
    m_queue.push_back(code);
    return;
  }
  // An update waiting at the back stands for this one too. The totals in m_gesture keep growing,
  // so the next snapshot includes this step.
  if (code == kEventGestureUpdate && !m_queue.empty() && m_queue.back() == kEventGestureUpdate)
    return;
  m_snapshot = m_gesture;
  m_queue.push_back(code);
}

void CSyncEventHandlerRTS::QueueEvent(int code) {
  std::lock_guard<std::mutex> lock(m_lock);
  QueueLocked(code);
}

// Works in two locked sections with the dispatching between them, because Reset and
// DispatchGesture take m_lock themselves.
void CSyncEventHandlerRTS::HandleEvent() {
  int code = -1;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_queue.empty()) {
      code = m_queue.front();
      m_queue.pop_front();
    }
    if (code == kEventPress) m_penDown = 1;
    if (code == kEventRelease) m_pendingPress = 0;
  }
  if (code == kEventPress && !m_touchOnly) {
    if (CAppWin* app = dynamic_cast<CAppWin*>(GetApp())) {
      platform::Message press;
      press.window = m_window ? m_window->GetHandle() : 0;
      press.message = platform::kMessagePenPress;
      press.wParam = 1;
      app->HookMessage(&press);
    }
  }
  if (code == kEventRelease) Reset();
  // Gesture codes are the highest, so this leaves out press, release and the -1 of an empty queue.
  if (code >= kEventGestureBegin) DispatchGesture(code);
  std::lock_guard<std::mutex> lock(m_lock);
  // A still contact may bring no movement to confirm it, so its age is checked on each call. The
  // press queued here is handled by a later call.
  if (m_pendingPress && m_pressTimer.GetElapsedMilliseconds() > kPressHoldMilliseconds) {
    m_pendingPress = 0;
    m_penDown = 1;
    QueueLocked(kEventPress);
  }
}

void CSyncEventHandlerRTS::DispatchGesture(int code) {
  SGesture snapshot;
  int wasActive = 0;
  tCPoint centre;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    snapshot = m_snapshot;
    wasActive = m_gestureActive;
    centre = m_gestureCentre;
  }
  // StylusUp queues a gesture end after a single contact too; with no gesture active the window
  // hears nothing of it.
  if (code == kEventGestureEnd && !wasActive) return;
  // The centre is fixed when the gesture starts, relative to the window's origin, and is passed
  // unchanged with its later updates and its end.
  if (code == kEventGestureBegin || (code == kEventGestureUpdate && !wasActive)) {
    const tCPoint origin = ClientOrigin();
    centre = tCPoint(static_cast<int>(std::lround(snapshot.centreX)) - origin.x,
                     static_cast<int>(std::lround(snapshot.centreY)) - origin.y);
  }
  float record[4] = {1.0f, 0.0f, 0.0f, 0.0f};
  int phase = 0;
  if (code != kEventGestureBegin) {
    record[0] = snapshot.totalScale;
    record[1] = GestureTurnFraction(snapshot.totalRotation);
    record[2] = snapshot.totalTranslationX;
    record[3] = snapshot.totalTranslationY;
    // Phase 0 starts a gesture, 1 continues it and 2 ends it. An update that finds none active
    // starts one.
    phase = code == kEventGestureEnd ? 2 : (wasActive ? 1 : 0);
  }
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_gestureActive = code == kEventGestureEnd ? 0 : 1;
    m_gestureCentre = centre;
    if (code == kEventGestureUpdate)
      while (!m_queue.empty() && m_queue.front() == kEventGestureUpdate) m_queue.pop_front();
  }
  if (m_window) m_window->OnGesture(&centre, record, phase);
}

// Leaves m_contactCount alone, since the contacts still down balance it when they go up. A press
// not yet confirmed is queued along with its release, so the two stay paired.
void CSyncEventHandlerRTS::ResetLocked() {
  if (m_contactCount > 0) {
    if (m_pendingPress) {
      m_pendingPress = 0;
      QueueLocked(kEventPress);
      QueueLocked(kEventRelease);
    }
    QueueLocked(kEventGestureEnd);
  }
  m_current.clear();
  m_previous.clear();
  m_gesture = SGesture();
  m_twoFinger = 0;
  m_penDown = 0;
}

void CSyncEventHandlerRTS::Reset() {
  std::lock_guard<std::mutex> lock(m_lock);
  ResetLocked();
}

// Ends the gesture at once with the latest snapshot, without going through the queue.
void CSyncEventHandlerRTS::EndGesture() {
  if (IsGestureActive()) DispatchGesture(kEventGestureEnd);
}

int CSyncEventHandlerRTS::IsGestureActive() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_gestureActive;
}

// A waiting message in the range from left button up to horizontal wheel resets the tracking and
// so clears m_penDown; it is looked at, not removed. The first lock has to end before that, as
// Reset takes m_lock itself.
int CSyncEventHandlerRTS::IsPenDown() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_busy) return 0;
  }
  platform::Message waiting;
  if (platform::PeekMessage(waiting,
                            {0, platform::kMessageLeftButtonUp, platform::kMessageMouseHWheel},
                            false))
    Reset();
  std::lock_guard<std::mutex> lock(m_lock);
  return m_penDown;
}

void CSyncEventHandlerRTS::GetSample(SPenSample* sample, int* inverted) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (sample) *sample = m_sample;
  if (inverted) *inverted = m_inverted;
}

int CSyncEventHandlerRTS::GetContactCount() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_contactCount;
}

CSyncEventHandlerRTS::SGesture CSyncEventHandlerRTS::GetGesture() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_gesture;
}

std::deque<int> CSyncEventHandlerRTS::GetQueuedEvents() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_queue;
}
