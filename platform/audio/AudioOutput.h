#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio/PcmFormat.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/audio/WaveOutput.h"

namespace platform {

class AudioMixer;

// The one output device of the program, opened on the system's default
// output, and the mixer that feeds it from the audio thread. Buffer sounds
// and wave outputs made from it may outlive it; they fall silent when it
// closes.
class AudioOutput {
 public:
  // Null when no output device can be opened.
  static std::unique_ptr<AudioOutput> Open();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // A sound held in memory, bytes long (whole frames), silent until it is
  // played. Null for a format the output cannot play or without memory.
  std::unique_ptr<SoundBuffer> CreateSoundBuffer(const PcmFormat& format, int bytes);
  // A stream of buffers written one after another, played at the pitch (a
  // factor of the rate). done runs on the audio thread, under the device
  // lock, each time a buffer has been taken. Null for a format the output
  // cannot play.
  std::unique_ptr<WaveOutput> OpenWaveOutput(const PcmFormat& format, float pitch,
                                             WaveOutput::DoneCallback done, void* context);

  // While held, the audio thread neither mixes nor refills.
  std::unique_lock<std::recursive_mutex> Lock();

 private:
  AudioOutput(uint32_t device, std::shared_ptr<AudioMixer> mixer);

  uint32_t m_device;
  std::shared_ptr<AudioMixer> m_mixer;
};

}  // namespace platform
