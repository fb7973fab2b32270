#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

#include "framework/app/Timer.h"
#include "framework/base/Geometry.h"
#include "framework/base/PenSample.h"
#include "platform/StylusInput.h"

class CWinWindow;

// The synchronous plug-in of a window's stylus source. The source calls it
// on its own thread for every contact going down, every batch of packets
// and every contact going up; it keeps the pen sample, decides when a
// single contact becomes a confirmed press, recognises two-finger pan, zoom
// and rotate gestures, and queues events. The UI thread takes one event at
// a time (HandleEvent). Everything the two threads share is read and
// written under the plug-in's lock, and the window is never called while
// it is held.
class CSyncEventHandlerRTS : public platform::StylusSyncPlugin {
 public:
  struct CManipPoint {
    float x = 0.0f;  // screen pixels
    float y = 0.0f;
    uint32_t id = 0;
  };

  // Event codes of the queue.
  static constexpr int kEventPress = 0;
  static constexpr int kEventRelease = 1;
  static constexpr int kEventGestureBegin = 2;
  static constexpr int kEventGestureUpdate = 3;
  static constexpr int kEventGestureEnd = 4;

  // The gesture record, ten floats.
  struct SGesture {
    float centreX = 0.0f;  // screen pixels
    float centreY = 0.0f;
    float stepTranslationX = 0.0f;
    float stepTranslationY = 0.0f;
    float totalTranslationX = 0.0f;
    float totalTranslationY = 0.0f;
    float totalScale = 1.0f;
    float stepScale = 0.0f;
    float totalRotation = 0.0f;  // radians
    float stepRotation = 0.0f;
  };

  // A touch-only source (no pen service) hands no pen press to the
  // application: the pen and the mouse paint, fingers steer.
  CSyncEventHandlerRTS(CWinWindow* window, bool touchOnly);

  void StylusDown(const platform::StylusInfo& info, int valuesPerPacket,
                  const int32_t* packet) override;
  void StylusUp(const platform::StylusInfo& info) override;
  void Packets(const platform::StylusInfo& info, int packetCount, int bufferLength,
               const int32_t* packets) override;
  void InAirPackets(const platform::StylusInfo& info, int packetCount, int bufferLength,
                    const int32_t* packets) {
    Packets(info, packetCount, bufferLength, packets);
  }

  // UI thread.
  void HandleEvent();
  void QueueEvent(int code);
  void Reset();
  void EndGesture();
  int IsGestureActive();
  int IsPenDown();
  void GetSample(SPenSample* sample, int* inverted);

  void SetBusy(int busy);
  void SetScale(float x, float y);
  // The default tablet's maxima; 0 for one the tablet does not report.
  void SetMaxima(int pressure, int altitude, int azimuth);

  // For tests and the tablet manager.
  int GetContactCount();
  SGesture GetGesture();
  std::deque<int> GetQueuedEvents();

 private:
  struct SRaw {
    float x;
    float y;
    float pressure;
    float altitude;
    float azimuth;
  };

  SRaw ReadPacket(int valuesPerPacket, const int32_t* packet) const;
  void ScalePosition(const SRaw& raw);
  void ScaleOrientation(const SRaw& raw);
  float ScalePressure(float pressure) const;
  tCPoint ClientOrigin() const;
  void QueueLocked(int code);
  void GestureStepLocked();
  void ResetLocked();
  void DispatchGesture(int code);

  CWinWindow* m_window;
  const bool m_touchOnly;

  std::mutex m_lock;
  SPenSample m_sample;
  int m_inverted = 0;
  int m_pressureMax = 1024;
  int m_altitudeMax = 90;
  int m_azimuthMax = 360;
  int m_busy = 0;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  int m_contactCount = 0;
  int m_penDown = 0;
  std::map<uint32_t, CManipPoint> m_current;
  std::map<uint32_t, CManipPoint> m_previous;
  SGesture m_gesture;
  SGesture m_snapshot;
  int m_pendingPress = 0;
  CTimer m_pressTimer;
  int m_twoFinger = 0;
  std::deque<int> m_queue;
  int m_gestureActive = 0;
  tCPoint m_gestureCentre;
};
