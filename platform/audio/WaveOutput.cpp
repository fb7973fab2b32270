#include "platform/audio/WaveOutput.h"

#include <algorithm>
#include <utility>

#include "platform/audio/AudioMixer.h"

namespace platform {

WaveOutput::WaveOutput(std::shared_ptr<AudioMixer> mixer, const PcmFormat& format,
                       DoneCallback done, void* context)
    : MixerSource(std::move(mixer)), m_format(format), m_done(done), m_context(context) {}

WaveOutput::~WaveOutput() { Close(); }

void WaveOutput::Close() { Mixer().Detach(this); }

bool WaveOutput::Start(float pitch) { return StartConversion(m_format, pitch); }

bool WaveOutput::Write(int buffer, const uint8_t* data, int length) {
  auto lock = Mixer().Lock();
  if ((buffer != 0 && buffer != 1) || length < 0 || (length > 0 && !data)) return false;
  for (int i = 0; i < m_queued; ++i)
    if (m_queue[i].buffer == buffer) return false;
  m_queue[m_queued++] = {buffer, data, length, 0};
  // A stream that had played out all it was given is mixed again.
  Mixer().Attach(this);
  return true;
}

bool WaveOutput::HasQueuedBuffers() {
  auto lock = Mixer().Lock();
  return m_queued > 0;
}

std::span<const uint8_t> WaveOutput::Pull(int maxBytes) {
  const int block = PcmBlockSize(m_format);
  while (m_queued > 0) {
    Queued& front = m_queue[0];
    const int count = std::min(maxBytes / block, (front.length - front.taken) / block) * block;
    if (count > 0) {
      const std::span<const uint8_t> bytes(front.data + front.taken, static_cast<size_t>(count));
      front.taken += count;
      return bytes;
    }
    // Everything of the front buffer is in the converter: hand it back,
    // which may write it again behind the other one.
    const int done = front.buffer;
    m_queue[0] = m_queue[1];
    --m_queued;
    if (m_done) m_done(m_context, done);
  }
  return {};
}

}  // namespace platform
