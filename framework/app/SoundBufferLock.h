#pragma once

class CSound;

// Write access to a buffer sound's samples for the scope of the object:
// while locked the buffer does not play. A sound that streams from a disk
// file, or one without a buffer, gives no address.
class CSoundBufferLock {
 public:
  CSoundBufferLock() = default;
  ~CSoundBufferLock() { Unlock(); }
  CSoundBufferLock(const CSoundBufferLock&) = delete;
  CSoundBufferLock& operator=(const CSoundBufferLock&) = delete;

  // The whole buffer's address (its data size in bytes), or null.
  void* Lock(CSound* sound);
  void Unlock();

 private:
  void* m_address = nullptr;
  CSound* m_sound = nullptr;
};
