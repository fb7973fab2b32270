/*
 * Hands out the address of a sound's buffer and remembers the sound, so that Unlock can release
 * the same buffer.
 */
#include "framework/app/SoundBufferLock.h"

#include "framework/app/Sound.h"
#include "framework/base/Stream.h"
#include "platform/audio/SoundBuffer.h"

void* CSoundBufferLock::Lock(CSound* sound) {
  // An earlier lock goes first, while m_sound still names its sound.
  Unlock();
  m_sound = sound;
  const tCStream* stream = sound ? sound->GetStream() : nullptr;
  platform::SoundBuffer* buffer = sound ? sound->GetBuffer() : nullptr;
  if (buffer && !(stream && stream->GetKind() == kStreamDiskFile)) m_address = buffer->Lock();
  return m_address;
}

void CSoundBufferLock::Unlock() {
  if (m_address && m_sound && m_sound->GetBuffer()) m_sound->GetBuffer()->Unlock();
  m_address = nullptr;
}
