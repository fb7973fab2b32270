#pragma once
#include "framework/app/ManipulationProcessor.h"

class CWinWindow;

// Receives a tool window's manipulation events and hands them to the
// window's OnGesture as the gesture record of a two-finger gesture: phase
// 0 begin, 1 update, 2 end.
class CManipulationEventSink : public IManipulationEvents {
 public:
  // The minimum scale-and-rotate radius: 70 pixels.
  static constexpr float kMinimumRadius = 7000.0f;

  explicit CManipulationEventSink(CWinWindow* window) : m_window(window) {}
  ~CManipulationEventSink() override;

  // False when the processor is null or the sink is connected already.
  bool Connect(CManipulationProcessor* processor);
  bool Disconnect();

  void ManipulationStarted(float x, float y) override;
  void ManipulationDelta(float x, float y, float translationDeltaX, float translationDeltaY,
                         float scaleDelta, float expansionDelta, float rotationDelta,
                         float cumulativeTranslationX, float cumulativeTranslationY,
                         float cumulativeScale, float cumulativeExpansion,
                         float cumulativeRotation) override;
  void ManipulationCompleted(float x, float y, float cumulativeTranslationX,
                             float cumulativeTranslationY, float cumulativeScale,
                             float cumulativeExpansion, float cumulativeRotation) override;

  // A gesture begin was handed on: the window drops left presses while set.
  int IsBeginSent() const { return m_beginSent; }
  void ClearBeginSent() { m_beginSent = 0; }
  int IsActive() const { return m_active; }
  // Written by the window procedure for each touch message.
  void SetTouchCount(int count) { m_touchCount = count; }
  int GetTouchCount() const { return m_touchCount; }

 private:
  void SetCentre(float x, float y);
  void Hand(float scale, float rotation, float translationX, float translationY, int phase);

  CWinWindow* m_window;
  int m_beginSent = 0;
  int m_active = 0;
  int m_touchCount = 0;
  int m_centreX = 0;
  int m_centreY = 0;
  CManipulationProcessor* m_processor = nullptr;
};

// Run by the tool-window creation when touch input is enabled: gestures
// and touch registration, the processor and its sink.
void SetupTouch(CWinWindow* window);
