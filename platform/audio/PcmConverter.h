#pragma once
#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/PcmFormat.h"

namespace platform {

// Converts one source's PCM to the output's format: sample size, channels
// and rate. A pitch is a change of the rate the source is taken to have, so
// the same frames come out faster or slower. Only the audio layer's own
// sources include this; SDL stays out of the headers the framework sees.
class PcmConverter {
 public:
  // Null when the format cannot be converted.
  static std::unique_ptr<PcmConverter> Create(const PcmFormat& source, float pitch);
  ~PcmConverter();
  PcmConverter(const PcmConverter&) = delete;
  PcmConverter& operator=(const PcmConverter&) = delete;

  // Whole source frames only.
  bool Put(std::span<const uint8_t> bytes);
  // Makes what the resampler still holds available: the source has ended.
  void Flush();
  // Output bytes ready to be taken.
  int Available() const;
  // Takes up to bytes of output into out; the bytes taken.
  int Get(int16_t* out, int bytes);

 private:
  explicit PcmConverter(SDL_AudioStream* stream) : m_stream(stream) {}

  SDL_AudioStream* m_stream;
};

}  // namespace platform
