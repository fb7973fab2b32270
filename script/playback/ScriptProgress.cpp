#include <algorithm>

#include "framework/base/File.h"
#include "script/recorder/ScriptManager.h"

namespace {

constexpr float kMostBeforeEnd = 0.99f;
// Within this many bytes of its end the script counts as played through.
constexpr int64_t kEndBytes = 10;

}  // namespace

// The painting's start state before the body does not count: playback
// shows 0 when the events begin.
float CScriptManager::GetProgress() const {
  tCFile* const file = m_context.file;
  if (!file || !file->IsOpen()) return 0.0f;
  const int64_t length = file->GetLength();
  const int64_t position = file->GetPosition();
  const int64_t body = length - m_context.bodyStart;
  if (body <= 0 || position < 0) return 0.0f;
  float fraction = static_cast<float>(static_cast<double>(position - m_context.bodyStart) /
                                      static_cast<double>(body));
  if (fraction > kMostBeforeEnd && length - position >= kEndBytes) fraction = kMostBeforeEnd;
  return std::clamp(fraction, 0.0f, 1.0f);
}
