#include "platform/audio/MixerSource.h"

#include <utility>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/OutputFormat.h"
#include "platform/audio/PcmConverter.h"

namespace platform {

namespace {

// What one pull hands the converter: enough for a few output periods,
// little enough that a source never runs far ahead of what is heard.
constexpr int kPullBytes = 4096;

}  // namespace

MixerSource::MixerSource(std::shared_ptr<AudioMixer> mixer) : m_mixer(std::move(mixer)) {}

MixerSource::~MixerSource() = default;

bool MixerSource::StartConversion(const PcmFormat& format, float pitch) {
  m_converter = PcmConverter::Create(format, pitch);
  m_flushed = false;
  return m_converter != nullptr;
}

bool MixerSource::MixInto(int32_t* accumulator, int frames, std::vector<int16_t>& scratch) {
  if (!m_converter) return false;
  const int wanted = frames * kOutputFrameBytes;
  while (m_converter->Available() < wanted) {
    const std::span<const uint8_t> bytes = Pull(kPullBytes);
    if (bytes.empty()) {
      if (m_flushed) break;
      m_converter->Flush();
      m_flushed = true;
      continue;
    }
    if (!m_converter->Put(bytes)) return false;
    m_flushed = false;
  }
  scratch.resize(static_cast<size_t>(frames) * kOutputChannels);
  const int samples = m_converter->Get(scratch.data(), wanted) / 2;
  for (int i = 0; i < samples; ++i) accumulator[i] += scratch[i];
  return !(m_flushed && m_converter->Available() == 0);
}

}  // namespace platform
