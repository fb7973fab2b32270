#pragma once
#include <cstdint>
#include <map>

// What a manipulation processor tells its listener. Positions and
// translations are in hundredths of a screen pixel, rotations in radians
// (positive turns clockwise on screen), scales as factors.
class IManipulationEvents {
 public:
  virtual ~IManipulationEvents() = default;
  virtual void ManipulationStarted(float x, float y) = 0;
  virtual void ManipulationDelta(float x, float y, float translationDeltaX,
                                 float translationDeltaY, float scaleDelta, float expansionDelta,
                                 float rotationDelta, float cumulativeTranslationX,
                                 float cumulativeTranslationY, float cumulativeScale,
                                 float cumulativeExpansion, float cumulativeRotation) = 0;
  virtual void ManipulationCompleted(float x, float y, float cumulativeTranslationX,
                                     float cumulativeTranslationY, float cumulativeScale,
                                     float cumulativeExpansion, float cumulativeRotation) = 0;
};

// Turns the contacts of a window into one combined pan, zoom and rotate:
// the centroid moves it, the contacts' mean distance from the centroid
// scales it and their mean angle about it turns it. Scale and rotation
// apply only while the mean distance is at least the minimum radius, so
// that close fingers do not make it jitter. A manipulation starts with the
// first contact and completes when the last one lifts; a contact coming or
// going moves the reference without a jump.
class CManipulationProcessor {
 public:
  static constexpr int kTranslateX = 0x1;
  static constexpr int kTranslateY = 0x2;
  static constexpr int kScale = 0x4;
  static constexpr int kRotate = 0x8;

  void SetSupportedManipulations(int manipulations) { m_supported = manipulations; }
  // Hundredths of a pixel.
  void SetMinimumScaleRotateRadius(float radius) { m_minimumRadius = radius; }
  float GetMinimumScaleRotateRadius() const { return m_minimumRadius; }
  // One listener; null removes it. False when one is there already.
  bool Advise(IManipulationEvents* events);
  void Unadvise() { m_events = nullptr; }
  bool HasListener() const { return m_events != nullptr; }

  void ProcessDown(uint32_t id, float x, float y);
  void ProcessMove(uint32_t id, float x, float y);
  void ProcessUp(uint32_t id, float x, float y);

 private:
  struct SPoint {
    float x;
    float y;
  };
  struct SShape {
    SPoint centroid{0.0f, 0.0f};
    float meanDistance = 0.0f;
  };

  static SShape Measure(const std::map<uint32_t, SPoint>& contacts);
  // The mean angle change of every contact about the two centroids.
  float MeanTurn(const std::map<uint32_t, SPoint>& before, const SShape& was,
                 const SShape& now) const;
  void Update(const std::map<uint32_t, SPoint>& before);
  // A contact came or went: a delta without change, from the new reference.
  void ReportUnchanged();

  IManipulationEvents* m_events = nullptr;
  int m_supported = kTranslateX | kTranslateY | kScale | kRotate;
  float m_minimumRadius = 0.0f;
  std::map<uint32_t, SPoint> m_contacts;
  float m_translationX = 0.0f;
  float m_translationY = 0.0f;
  float m_scale = 1.0f;
  float m_expansion = 0.0f;
  float m_rotation = 0.0f;
};
