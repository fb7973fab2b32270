/*
 * Carries recorded positions, moves and lengths onto the current painting, using the script's own
 * transform first and the playback scale last.
 */
#include <cmath>

#include "script/recorder/ScriptDrawState.h"

namespace {

// A script may set any scale: beyond these a drawing would leave the
// painting or collapse to a point.
float ClampMapScale(float scale) { return FloatMax(0.01f, FloatMin(100.0f, scale)); }

}  // namespace

tCPointF& ScriptDrawState::MapPoint(tCPointF& point, tCPointF playbackScale) const {
  // Taken relative to the centre, so scaling and turning leave the centre in place. With centre
  // 10, scale 2, no rotation, offset 5 and playback scale 0.5, an x of 12 becomes 4, then 19, then
  // 9.5.
  const float x = (point.x - centreX) * ClampMapScale(scaleX);
  const float y = (point.y - centreY) * ClampMapScale(scaleY);
  const float c = std::cos(rotation);
  const float s = std::sin(rotation);
  point.x = (x * c - y * s + centreX + offsetX) * ClampMapScale(playbackScale.x);
  point.y = (x * s + y * c + centreY + offsetY) * ClampMapScale(playbackScale.y);
  return point;
}

tCPointF& ScriptDrawState::MapDisplacement(tCPointF& displacement, tCPointF playbackScale) const {
  const float x = displacement.x * ClampMapScale(scaleX);
  const float y = displacement.y * ClampMapScale(scaleY);
  const float c = std::cos(rotation);
  const float s = std::sin(rotation);
  displacement.x = (x * c - y * s) * ClampMapScale(playbackScale.x);
  displacement.y = (x * s + y * c) * ClampMapScale(playbackScale.y);
  return displacement;
}

float ScriptDrawState::PlaybackScale(tCPointF playbackScale) const {
  // One factor has to serve both axes: scales 2 and 4 with a playback scale of 0.5 each way give 3
  // * 0.5 = 1.5.
  const float scale = ((scaleX + scaleY) / 2.0f) * ((playbackScale.x + playbackScale.y) / 2.0f);
  return FloatMax(0.001f, FloatMin(1000.0f, scale));
}
