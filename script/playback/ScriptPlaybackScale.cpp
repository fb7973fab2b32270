#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"

namespace {

// Feature flags whose low 16 bits are all set keep the recorded size.
constexpr uint32_t kKeepRecordedSize = 0xFFFFu;
// Larger than any painting the program makes: a recorded size beyond it
// is damaged, not a painting to fit.
constexpr int kLargestRecordedSize = 32000;

float FitScale(int current, int recorded) {
  if (recorded <= 0 || recorded > kLargestRecordedSize) return 1.0f;
  return static_cast<float>(static_cast<double>(current) / static_cast<double>(recorded));
}

}  // namespace

void CScriptManager::SetRecordedPainting(int width, int height, uint32_t featureFlags) {
  m_header.paintingWidth = width;
  m_header.paintingHeight = height;
  m_header.featureFlags = featureFlags;
}

void CScriptManager::FitPlaybackScale(int axes) {
  if (!m_fitToPainting || (m_header.featureFlags & kKeepRecordedSize) == kKeepRecordedSize) return;
  int width = 0;
  int height = 0;
  if (!m_host || !m_host->GetPaintingSize(&width, &height)) return;
  if (axes & kAxisX) m_playbackScale.x = FitScale(width, m_header.paintingWidth);
  if (axes & kAxisY) m_playbackScale.y = FitScale(height, m_header.paintingHeight);
}
