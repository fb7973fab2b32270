/*
 * Follows a set of touch contacts and accumulates their pan, zoom and turn. ProcessDown,
 * ProcessMove and ProcessUp maintain the contact map; a move compares the map before and after in
 * Update, adds the difference to the totals and reports both. A contact joining or leaving others
 * only repeats the totals with neutral deltas, so the new centroid becomes the base for the next
 * move. Totals are reset when a contact lands on an empty map, and tracking goes on without a
 * listener.
 */
#include "framework/app/ManipulationProcessor.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Brings an angle into the range above -pi up to pi. A finger passing from 179 to -179 degrees
// differs by -358, which becomes the true turn of 2.
float Normalised(float angle) {
  while (angle > kPi) angle -= 2.0f * kPi;
  while (angle <= -kPi) angle += 2.0f * kPi;
  return angle;
}

}  // namespace

bool CManipulationProcessor::Advise(IManipulationEvents* events) {
  if (events && m_events) return false;
  m_events = events;
  return true;
}

CManipulationProcessor::SShape CManipulationProcessor::Measure(
    const std::map<uint32_t, SPoint>& contacts) {
  SShape shape;
  if (contacts.empty()) return shape;
  for (const auto& [id, point] : contacts) {
    shape.centroid.x += point.x;
    shape.centroid.y += point.y;
  }
  const float count = static_cast<float>(contacts.size());
  shape.centroid.x /= count;
  shape.centroid.y /= count;
  for (const auto& [id, point] : contacts)
    shape.meanDistance += std::hypot(point.x - shape.centroid.x, point.y - shape.centroid.y);
  shape.meanDistance /= count;
  return shape;
}

float CManipulationProcessor::MeanTurn(const std::map<uint32_t, SPoint>& before,
                                       const SShape& was, const SShape& now) const {
  float sum = 0.0f;
  int pairs = 0;
  for (const auto& [id, point] : m_contacts) {
    const auto old = before.find(id);
    if (old == before.end()) continue;
    const float ux = point.x - now.centroid.x;
    const float uy = point.y - now.centroid.y;
    const float vx = old->second.x - was.centroid.x;
    const float vy = old->second.y - was.centroid.y;
    // A contact lying on the centroid has no direction, so it is left out of both the sum and the
    // count.
    if (std::hypot(ux, uy) <= 0.0f || std::hypot(vx, vy) <= 0.0f) continue;
    sum += Normalised(std::atan2(uy, ux) - std::atan2(vy, vx));
    ++pairs;
  }
  return pairs ? sum / static_cast<float>(pairs) : 0.0f;
}

void CManipulationProcessor::Update(const std::map<uint32_t, SPoint>& before) {
  const SShape was = Measure(before);
  const SShape now = Measure(m_contacts);
  // Contacts move one at a time: when one of two fingers moves by 100, the centroid moves by 50,
  // and the other finger's move adds the rest.
  float dx = (m_supported & kTranslateX) ? now.centroid.x - was.centroid.x : 0.0f;
  float dy = (m_supported & kTranslateY) ? now.centroid.y - was.centroid.y : 0.0f;
  float scale = 1.0f;
  float expansion = 0.0f;
  float turn = 0.0f;
  // Both shapes must reach the radius. The test against 0 protects the division below when the
  // minimum radius is 0.
  const bool wide = was.meanDistance >= m_minimumRadius && now.meanDistance >= m_minimumRadius &&
                    was.meanDistance > 0.0f && m_contacts.size() > 1;
  if (wide && (m_supported & kScale)) {
    // Two fingers 200 apart have a mean distance of 100; at 300 apart it is 150, giving scale 1.5
    // and expansion 50.
    scale = now.meanDistance / was.meanDistance;
    expansion = now.meanDistance - was.meanDistance;
  }
  if (wide && (m_supported & kRotate)) turn = MeanTurn(before, was, now);
  m_translationX += dx;
  m_translationY += dy;
  // Scales multiply while the other totals add: steps of 1.5 and 2 make 3.
  m_scale *= scale;
  m_expansion += expansion;
  m_rotation += turn;
  if (m_events)
    m_events->ManipulationDelta(now.centroid.x, now.centroid.y, dx, dy, scale, expansion, turn,
                                m_translationX, m_translationY, m_scale, m_expansion,
                                m_rotation);
}

void CManipulationProcessor::ProcessDown(uint32_t id, float x, float y) {
  // A second down for a known id counts as a move, so the manipulation does not restart.
  if (m_contacts.count(id)) return ProcessMove(id, x, y);
  if (m_contacts.empty()) {
    m_translationX = m_translationY = m_expansion = m_rotation = 0.0f;
    m_scale = 1.0f;
    m_contacts[id] = {x, y};
    if (m_events) m_events->ManipulationStarted(x, y);
    return;
  }
  // A new contact moves the reference, not the manipulation.
  m_contacts[id] = {x, y};
  ReportUnchanged();
}

void CManipulationProcessor::ReportUnchanged() {
  if (!m_events) return;
  const SShape now = Measure(m_contacts);
  m_events->ManipulationDelta(now.centroid.x, now.centroid.y, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                              m_translationX, m_translationY, m_scale, m_expansion, m_rotation);
}

void CManipulationProcessor::ProcessMove(uint32_t id, float x, float y) {
  const auto it = m_contacts.find(id);
  if (it == m_contacts.end()) return;
  if (it->second.x == x && it->second.y == y) return;
  // The copy must be taken before the entry is changed in place, or Update would see no
  // difference.
  const std::map<uint32_t, SPoint> before = m_contacts;
  it->second = {x, y};
  Update(before);
}

void CManipulationProcessor::ProcessUp(uint32_t id, float x, float y) {
  const auto it = m_contacts.find(id);
  if (it == m_contacts.end()) return;
  // A lift at a new position is first a move with the contact still present, so the last motion
  // enters the totals.
  if (it->second.x != x || it->second.y != y) ProcessMove(id, x, y);
  m_contacts.erase(id);
  if (!m_contacts.empty()) {
    // The remaining contacts are the new reference.
    ReportUnchanged();
    return;
  }
  if (m_events)
    m_events->ManipulationCompleted(x, y, m_translationX, m_translationY, m_scale, m_expansion,
                                    m_rotation);
}
