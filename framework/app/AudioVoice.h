#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class CSound;

namespace platform {
class WaveOutput;
}

// One playing of a streamed sound: it reads the sound's stream into two
// buffers of 32 KB that take turns on the application's audio output,
// each refilled on the audio thread as soon as it has been played.
class CAudioVoice {
 public:
  static constexpr int kBufferBytes = 32768;

  // Starts playing at once; loops is 1 to play once, -1 to loop for ever.
  // A voice that cannot start (no output, a refused format) is finished
  // from the start with id -1; so is one whose buffer is refused.
  CAudioVoice(CSound* sound, int loops, int semitones);
  ~CAudioVoice();
  CAudioVoice(const CAudioVoice&) = delete;
  CAudioVoice& operator=(const CAudioVoice&) = delete;

  // Fills buffer 0 or 1 with the frames that follow the play position and
  // answers the bytes filled: 0 when nothing is left or the stream fails.
  // The position counts the data chunk's frames but the last two; the
  // pitch is the output's business, so these are the sound's own frames.
  int FillBuffer(int buffer);
  // Stops the output; the audio thread no longer reaches the voice then.
  void Close();

  int IsFinished() const { return m_finished; }
  int GetId() const { return m_id; }
  CSound* GetSound() const { return m_sound; }
  float GetPitch() const { return m_pitch; }
  // The fraction 0 to 1 of the addressed frames handed out so far.
  double GetPosition() const { return m_position; }
  int GetBufferLength(int buffer) const { return m_lengths[buffer & 1]; }

 private:
  // The output's done callback, on the audio thread.
  static void OnBufferDone(void* voice, int buffer);
  // Buffers 1 and 2 as the voice starts; false when a write is refused.
  bool QueueFirstBuffers();
  // Takes one loop off at the end of the sound, and starts the next.
  void EndLoop();
  void Fail();

  std::atomic<int> m_finished{0};
  std::atomic<int> m_stopping{0};
  std::atomic<int> m_id;
  // Held while a buffer is filled from the sound's stream.
  std::mutex m_fillLock;
  float m_pitch;
  double m_position = 0;
  int m_loopsLeft;
  CSound* m_sound;
  uint8_t m_buffers[2][kBufferBytes];
  int m_lengths[2] = {0, 0};
  std::unique_ptr<platform::WaveOutput> m_output;
};
