#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/MixerSource.h"

namespace platform {

// A stream of at most two buffers in flight: each written buffer is
// played after those before it, and when it has been taken the done
// callback hands it back to be refilled and written again. Made by the
// output (AudioOutput::OpenWaveOutput).
class WaveOutput final : public MixerSource {
 public:
  // (context, buffer index) on the audio thread, under the device lock.
  using DoneCallback = void (*)(void* context, int buffer);

  // Closes first.
  ~WaveOutput() override;

  // Takes the stream out of the audio thread's reach: no callback runs once
  // it returns, and the buffers are the caller's again. Its owner closes it
  // before letting go of it, so that a callback never finds the owner's
  // pointer half cleared.
  void Close();

  // Queues buffer 0 or 1 with length bytes (whole frames are played). The
  // memory stays the caller's and must not change until its done callback.
  // False for another index, a negative length or a buffer still queued.
  bool Write(int buffer, const uint8_t* data, int length);
  // Whether a written buffer has not been handed back yet.
  bool HasQueuedBuffers();

 private:
  friend class AudioOutput;
  struct Queued {
    int buffer = -1;
    const uint8_t* data = nullptr;
    int length = 0;
    int taken = 0;
  };

  WaveOutput(std::shared_ptr<AudioMixer> mixer, const PcmFormat& format, DoneCallback done,
             void* context);
  bool Start(float pitch);

  std::span<const uint8_t> Pull(int maxBytes) override;

  PcmFormat m_format;
  DoneCallback m_done;
  void* m_context;
  // In playing order; guarded by the device lock.
  Queued m_queue[2];
  int m_queued = 0;
};

}  // namespace platform
