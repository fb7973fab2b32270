#include "platform/audio/PcmConverter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/OutputFormat.h"

namespace platform {

namespace {

// The rate at which the source's frames are to be played, held inside the
// bounds the resampler takes (a huge or tiny pitch gives inf or 0).
int PitchedRate(int rate, float pitch) {
  const double pitched = static_cast<double>(rate) * static_cast<double>(pitch);
  if (!(pitched >= kMinSampleRate)) return kMinSampleRate;
  return static_cast<int>(std::lround(std::min<double>(pitched, kMaxSampleRate)));
}

}  // namespace

std::unique_ptr<PcmConverter> PcmConverter::Create(const PcmFormat& source, float pitch) {
  if (!IsPlayablePcm(source)) return nullptr;
  SDL_AudioStream* stream = SDL_NewAudioStream(
      source.bitsPerSample == 16 ? AUDIO_S16LSB : AUDIO_U8, static_cast<Uint8>(source.channels),
      PitchedRate(source.sampleRate, pitch), AUDIO_S16SYS, kOutputChannels, kOutputRate);
  if (!stream) return nullptr;
  return std::unique_ptr<PcmConverter>(new PcmConverter(stream));
}

PcmConverter::~PcmConverter() { SDL_FreeAudioStream(m_stream); }

bool PcmConverter::Put(std::span<const uint8_t> bytes) {
  return SDL_AudioStreamPut(m_stream, bytes.data(), static_cast<int>(bytes.size())) == 0;
}

void PcmConverter::Flush() { SDL_AudioStreamFlush(m_stream); }

int PcmConverter::Available() const { return SDL_AudioStreamAvailable(m_stream); }

int PcmConverter::Get(int16_t* out, int bytes) {
  return std::max(SDL_AudioStreamGet(m_stream, out, bytes), 0);
}

}  // namespace platform
