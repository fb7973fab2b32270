#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/PcmFormat.h"

namespace platform {

class AudioMixer;
class PcmConverter;

// One sound the mixer adds into the output: its PCM passes a converter of
// its own on the way. Everything here runs under the device lock.
class MixerSource {
 public:
  virtual ~MixerSource();
  MixerSource(const MixerSource&) = delete;
  MixerSource& operator=(const MixerSource&) = delete;

  // Adds the next frames of this source, in the output format, to the
  // accumulator (one int per output sample); scratch is the mixer's room
  // for them. False once everything the source gave has come out: the
  // mixer then lets the source go.
  bool MixInto(int32_t* accumulator, int frames, std::vector<int16_t>& scratch);

  // After the mixer has let the source go because it ended.
  virtual void OnFinished() {}

 protected:
  explicit MixerSource(std::shared_ptr<AudioMixer> mixer);

  // A fresh conversion from the format at the pitch; false when refused.
  bool StartConversion(const PcmFormat& format, float pitch);

  // The source's next bytes, whole frames, at most maxBytes; empty when it
  // has nothing more to give now.
  virtual std::span<const uint8_t> Pull(int maxBytes) = 0;

  AudioMixer& Mixer() { return *m_mixer; }

 private:
  // Shared, so that a source outliving the output still has its lock.
  std::shared_ptr<AudioMixer> m_mixer;
  std::unique_ptr<PcmConverter> m_converter;
  bool m_flushed = false;
};

}  // namespace platform
