/*
 * Passes two-finger manipulations from a processor on to a window's OnGesture, converting
 * hundredths of a pixel to pixels and radians to fractions of a turn. SetupTouch builds the pair
 * and gives both to the window. The processor then calls back into the sink, which filters by a
 * touch count written from outside, so the count has to be current before contacts are processed.
 * The processor must stay alive while connected, because Disconnect, also run by the destructor,
 * calls into it.
 */
#include "framework/app/ManipulationEventSink.h"

#include <cmath>
#include <memory>

#include "framework/app/GestureTurn.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Geometry.h"
#include "platform/TouchInput.h"

CManipulationEventSink::~CManipulationEventSink() { Disconnect(); }

bool CManipulationEventSink::Connect(CManipulationProcessor* processor) {
  if (!processor || m_processor) return false;
  processor->SetMinimumScaleRotateRadius(kMinimumRadius);
  if (!processor->Advise(this)) return false;
  m_processor = processor;
  return true;
}

bool CManipulationEventSink::Disconnect() {
  if (!m_processor) return false;
  m_processor->Unadvise();
  m_processor = nullptr;
  return true;
}

// Keeps the centre relative to the window's origin: x of 12345 rounds to pixel 123, and with the
// origin at 100 the centre is 23.
void CManipulationEventSink::SetCentre(float x, float y) {
  const tCPoint origin = m_window ? m_window->GetScreenOrigin() : tCPoint();
  m_centreX = static_cast<int>(std::lround(x / 100.0f)) - origin.x;
  m_centreY = static_cast<int>(std::lround(y / 100.0f)) - origin.y;
}

void CManipulationEventSink::Hand(float scale, float rotation, float translationX,
                                  float translationY, int phase) {
  if (!m_window) return;
  const tCPoint centre(m_centreX, m_centreY);
  const float record[4] = {scale, rotation, translationX, translationY};
  m_window->OnGesture(&centre, record, phase);
}

void CManipulationEventSink::ManipulationStarted(float x, float y) {
  m_active = 0;
  // The processor starts with its first contact, when the count may still be 1; the gesture then
  // begins in ManipulationDelta once a second finger is counted.
  if (m_touchCount < 2) return;
  m_beginSent = m_active = 1;
  SetCentre(x, y);
  Hand(1.0f, 0.0f, 0.0f, 0.0f, 0);
}

void CManipulationEventSink::ManipulationDelta(float x, float y, float, float, float, float,
                                               float, float cumulativeTranslationX,
                                               float cumulativeTranslationY,
                                               float cumulativeScale, float cumulativeExpansion,
                                               float cumulativeRotation) {
  if (m_touchCount > 1) {
    if (!m_active) {
      // The centre is taken once, when the gesture becomes active, so later updates keep the same
      // one.
      SetCentre(x, y);
      m_active = 1;
    }
    // The first record handed on is a begin, even if it already carries movement. If
    // ClearBeginSent is called midway, the next delta goes out as a begin again.
    Hand(cumulativeScale, GestureTurnFraction(cumulativeRotation), cumulativeTranslationX / 100.0f,
         cumulativeTranslationY / 100.0f, m_beginSent ? 1 : 0);
    m_beginSent = 1;
    return;
  }
  // Falling back to one finger ends the gesture although the processor's manipulation goes on. Its
  // own completion later finds m_active at 0 and hands nothing on.
  if (m_touchCount == 1 && m_active)
    ManipulationCompleted(x, y, cumulativeTranslationX, cumulativeTranslationY, cumulativeScale,
                          cumulativeExpansion, cumulativeRotation);
}

void CManipulationEventSink::ManipulationCompleted(float, float, float cumulativeTranslationX,
                                                   float cumulativeTranslationY,
                                                   float cumulativeScale, float,
                                                   float cumulativeRotation) {
  if (m_active)
    Hand(cumulativeScale, GestureTurnFraction(cumulativeRotation), cumulativeTranslationX / 100.0f,
         cumulativeTranslationY / 100.0f, 2);
  m_active = m_beginSent = m_touchCount = 0;
}

void SetupTouch(CWinWindow* window) {
  if (!window || !window->GetHandle()) return;
  // Gestures of the desktop (zoom, rotate, pan, two-finger tap) are this
  // processor's here: there is no gesture configuration to hand over.
  if (!platform::RegisterTouchWindow(window->GetHandle())) return;
  auto processor = std::make_unique<CManipulationProcessor>();
  processor->SetSupportedManipulations(
      CManipulationProcessor::kTranslateX | CManipulationProcessor::kTranslateY |
      CManipulationProcessor::kScale | CManipulationProcessor::kRotate);
  auto sink = std::make_unique<CManipulationEventSink>(window);
  if (!sink->Connect(processor.get())) return;
  // The window takes both objects. The sink's plain pointer to the processor stays valid, as
  // moving a unique_ptr does not move the object.
  window->SetManipulation(std::move(sink), std::move(processor));
}
