#pragma once
#include <memory>

#include "framework/base/Array.h"

class CAudioVoice;
class CSound;

namespace platform {
class AudioOutput;
}

// A recorder of wave input into a stream. The device keeps a slot for one,
// but nothing in the program records: the slot stays empty.
class CAudioCapture {
 public:
  virtual ~CAudioCapture() = default;
};

// The application's audio device: the output every sound plays through and
// the voices of the streamed sounds playing now. Used on the UI thread;
// the voices refill themselves on the audio thread.
class CAudioDevice {
 public:
  // The output opens when a sound first needs it: setting up the sound
  // system takes longer than the rest of a start, and many runs play
  // nothing.
  CAudioDevice();
  // Stops every voice and discards the capture slot, then closes the output.
  ~CAudioDevice();
  CAudioDevice(const CAudioDevice&) = delete;
  CAudioDevice& operator=(const CAudioDevice&) = delete;

  // A streamed sound gets a new voice that plays it once: its id, or -1
  // when it failed to start (the voice then waits, finished, to be reaped)
  // or was refused. A buffer sound plays its buffer once: 0 (also without a
  // buffer), or -1 when the platform refuses.
  int Play(CSound* sound, int semitones);
  // Every voice of a streamed sound is closed and freed; a buffer sound's
  // buffer stops at once.
  void Stop(CSound* sound);
  // Closes and frees the voices that have finished.
  void ReapFinished();
  // Closes and frees every voice and discards the capture slot.
  void StopAll();
  void DiscardCapture() { m_capture.reset(); }

  // Opened on the first call; null when it could not be opened, and then
  // not tried again, so buffer sounds fail with 24.
  platform::AudioOutput* GetOutput();
  int GetVoiceCount() const { return m_voices.GetCount(); }
  CAudioVoice* GetVoice(int index) { return m_voices[index]; }

 private:
  // Closes, frees and removes the voice at index.
  void RemoveVoice(int index);

  tCArray<CAudioVoice*> m_voices;
  std::unique_ptr<CAudioCapture> m_capture;
  std::unique_ptr<platform::AudioOutput> m_output;
  bool m_outputTried = false;
};

// The application object's audio device; null without an application.
CAudioDevice* GetAppAudioDevice();
