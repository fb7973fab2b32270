#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <limits>

#include "platform/audio/MixerSource.h"
#include "platform/audio/OutputFormat.h"

namespace platform {

void AudioMixer::Attach(MixerSource* source) {
  std::lock_guard lock(m_lock);
  if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
    m_sources.push_back(source);
}

void AudioMixer::Detach(MixerSource* source) {
  std::lock_guard lock(m_lock);
  std::erase(m_sources, source);
}

bool AudioMixer::IsAttached(const MixerSource* source) {
  std::lock_guard lock(m_lock);
  return std::find(m_sources.begin(), m_sources.end(), source) != m_sources.end();
}

void AudioMixer::Mix(int16_t* out, int frames) {
  std::lock_guard lock(m_lock);
  const size_t samples = static_cast<size_t>(frames) * kOutputChannels;
  m_sum.assign(samples, 0);
  m_ended.clear();
  // By index: a refill inside the mix may attach a source to the list.
  for (size_t i = 0; i < m_sources.size(); ++i)
    if (!m_sources[i]->MixInto(m_sum.data(), frames, m_scratch)) m_ended.push_back(m_sources[i]);
  for (MixerSource* source : m_ended) {
    std::erase(m_sources, source);
    source->OnFinished();
  }
  // Loud sources together clip at full scale instead of wrapping around.
  for (size_t i = 0; i < samples; ++i)
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(m_sum[i], std::numeric_limits<int16_t>::min(),
                                                      std::numeric_limits<int16_t>::max()));
}

}  // namespace platform
