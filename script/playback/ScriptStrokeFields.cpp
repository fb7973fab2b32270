// The point and head lines of a stroke event come back as the tool's
// values on the current painting: positions placed and mapped, directions
// only turned, and the pen's values kept to their ranges.
#include <cmath>
#include <string_view>

#include "framework/base/Result.h"
#include "script/playback/ScriptEventFields.h"
#include "script/recorder/ScriptManager.h"

namespace {

constexpr float kFullTurn = 6.2831855f;

// A NaN from a script would pass the clamps untouched.
float ClampUnitValue(float value) {
  if (std::isnan(value)) return 0.0f;
  return FloatMax(FloatMin(value, 1.0f), 0.0f);
}

tCPointF Rotated(tCPointF v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

int CScriptManager::ReadStrokeSampleFields(SPenSample& sample) {
  const tCString& line = m_currentLine;
  if (const int at = FindKeyValue(line, u"Loc:"); at >= 0) {
    tCPointF position{sample.x, sample.y};
    if (const int read = ReadRPoint2DField(position, line, at)) return read;
    const bool placed = m_placementPoint.x != kNoPoint || m_placementPoint.y != kNoPoint;
    if (!m_placementPending && placed) position = position + m_placementPoint;
    m_drawState.MapPoint(position, m_playbackScale);
    // A position that is not finite is none: the replay draws nothing there.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) position = {kNoPoint, kNoPoint};
    sample.x = position.x;
    sample.y = position.y;
  }
  float* const units[] = {&sample.pressure, &sample.tilt, &sample.rotation};
  const std::u16string_view keys[] = {u"Pr:", u"Ti:", u"Ro:"};
  bool rotated = false;
  for (int i = 0; i < 3; ++i) {
    const int at = FindKeyValue(line, keys[i]);
    if (at < 0) continue;
    if (const int read = ReadRealField(*units[i], line, at)) return read;
    *units[i] = ClampUnitValue(*units[i]);
    if (units[i] == &sample.rotation) rotated = true;
  }
  // The script's rotation turns the pen with the drawing.
  if (rotated) {
    const float turned = std::fmod(sample.rotation + m_drawState.rotation / kFullTurn, 1.0f);
    sample.rotation = turned < 0.0f ? turned + 1.0f : turned;
  }
  return kResultSuccess;
}

int CScriptManager::ReadStrokePointFields(SStylusPoint& point) {
  if (const int read = ReadStrokeSampleFields(point)) return read;
  int32_t* const flags[] = {&point.TurnBackFlag(), &point.InvertedFlag()};
  const std::u16string_view keys[] = {u"Rv:", u"Iv:"};
  for (int i = 0; i < 2; ++i) {
    const int at = FindKeyValue(m_currentLine, keys[i]);
    if (at < 0) continue;
    if (const int read = ReadFlagField(*flags[i], m_currentLine, at)) return read;
  }
  return kResultSuccess;
}

int CScriptManager::ReadStrokeStateFields(SStrokeInputState& state) {
  if (const int read = ReadStrokeSampleFields(state.point)) return read;
  tCPointF* const vectors[] = {&state.dir, &state.perp};
  const std::u16string_view keys[] = {u"Dr:", u"Hd:"};
  for (int i = 0; i < 2; ++i) {
    const int at = FindKeyValue(m_currentLine, keys[i]);
    if (at < 0) continue;
    if (const int read = ReadRPoint2DField(*vectors[i], m_currentLine, at)) return read;
    *vectors[i] = Rotated(*vectors[i], m_drawState.rotation);
  }
  return kResultSuccess;
}
