/*
 * Plays a sound held in memory by attaching it to the mixer, which pulls bytes until none are left
 * and then rewinds it through OnFinished.
 */
#include "platform/audio/SoundBuffer.h"

#include <algorithm>
#include <utility>

#include "platform/audio/AudioMixer.h"

namespace platform {

SoundBuffer::SoundBuffer(std::shared_ptr<AudioMixer> mixer, const PcmFormat& format,
                         std::unique_ptr<uint8_t[]> data, int size)
    : MixerSource(std::move(mixer)), m_format(format), m_data(std::move(data)), m_size(size) {}

// The mixer holds a plain pointer, so it must let go before the members are freed.
SoundBuffer::~SoundBuffer() { Stop(); }

bool SoundBuffer::Play(float pitch) {
  auto lock = Mixer().Lock();
  if (m_locked) return false;
  if (Mixer().IsAttached(this)) return true;
  // Reached only while detached, since this replaces the converter the mix reads from.
  if (!StartConversion(m_format, pitch)) return false;
  Mixer().Attach(this);
  return true;
}

void SoundBuffer::Stop() { Mixer().Detach(this); }

bool SoundBuffer::IsPlaying() { return Mixer().IsAttached(this); }

uint8_t* SoundBuffer::Lock() {
  auto lock = Mixer().Lock();
  Mixer().Detach(this);
  m_locked = true;
  return m_data.get();
}

void SoundBuffer::Unlock() {
  auto lock = Mixer().Lock();
  m_locked = false;
}

std::span<const uint8_t> SoundBuffer::Pull(int maxBytes) {
  const int block = PcmBlockSize(m_format);
  // A 6000-byte sound gives 4096 bytes, then 1904, then an empty span.
  const int count = std::min(maxBytes / block * block, m_size - m_position);
  const std::span<const uint8_t> bytes(m_data.get() + m_position, static_cast<size_t>(count));
  m_position += count;
  return bytes;
}

}  // namespace platform
