#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/MixerSource.h"

namespace platform {

// A sound held whole in memory that plays once per Play. Made by the
// output (AudioOutput::CreateSoundBuffer).
class SoundBuffer final : public MixerSource {
 public:
  ~SoundBuffer() override;

  // Plays from the play position: the start, or where Stop left it. A
  // buffer that is playing goes on. False while locked or when the pitch
  // cannot be converted.
  bool Play(float pitch);
  // At once: the audio thread no longer reads the buffer when it returns.
  void Stop();
  bool IsPlaying();

  // Stops the buffer and hands out its memory for writing, GetSize bytes;
  // Unlock gives it back for playing.
  uint8_t* Lock();
  void Unlock();
  int GetSize() const { return m_size; }

  void OnFinished() override { m_position = 0; }

 private:
  friend class AudioOutput;
  SoundBuffer(std::shared_ptr<AudioMixer> mixer, const PcmFormat& format,
              std::unique_ptr<uint8_t[]> data, int size);

  std::span<const uint8_t> Pull(int maxBytes) override;

  PcmFormat m_format;
  std::unique_ptr<uint8_t[]> m_data;
  int m_size;
  // The next byte the audio thread takes; moved under the device lock.
  int m_position = 0;
  bool m_locked = false;
};

}  // namespace platform
