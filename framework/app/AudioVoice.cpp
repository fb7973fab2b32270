#include "framework/app/AudioVoice.h"

#include <algorithm>
#include <cmath>

#include "framework/app/AudioDevice.h"
#include "framework/app/PitchFactor.h"
#include "framework/app/Sound.h"
#include "framework/base/Stream.h"
#include "platform/audio/AudioOutput.h"

namespace {

std::atomic<int> gVoiceIds{0};

// A buffer is not topped up with fewer frames than this.
constexpr int kMinimumRoom = 256;

}  // namespace

CAudioVoice::CAudioVoice(CSound* sound, int loops, int semitones)
    : m_id(++gVoiceIds), m_pitch(PitchFactor(semitones)), m_loopsLeft(loops), m_sound(sound) {
  CAudioDevice* device = GetAppAudioDevice();
  platform::AudioOutput* output = device ? device->GetOutput() : nullptr;
  if (!output || !sound) {
    Fail();
    return;
  }
  // Every fill runs under the device lock, these first ones too: voices
  // of one sound share its stream and must not move it at the same time.
  auto lock = output->Lock();
  m_output = output->OpenWaveOutput(sound->GetPcmFormat(), m_pitch, &CAudioVoice::OnBufferDone,
                                    this);
  if (!m_output || !QueueFirstBuffers()) Fail();
}

CAudioVoice::~CAudioVoice() { Close(); }

void CAudioVoice::Fail() {
  m_finished = 1;
  m_id = -1;
}

bool CAudioVoice::QueueFirstBuffers() {
  for (int buffer = 0; buffer < 2; ++buffer) {
    m_lengths[buffer] = FillBuffer(buffer);
    if (m_lengths[buffer] == 0) {
      // Nothing at all to play: finished without a sound.
      if (buffer == 0) m_finished = 1;
      return true;
    }
    if (!m_output->Write(buffer, m_buffers[buffer], m_lengths[buffer])) return false;
    if (m_position >= 1) return true;
  }
  return true;
}

void CAudioVoice::EndLoop() {
  if (m_position < 1) return;
  if (m_loopsLeft > 0) {
    --m_loopsLeft;
    if (m_loopsLeft > 0) m_position = 0;
  } else if (m_loopsLeft == -1) {
    m_position = 0;
  }
}

int CAudioVoice::FillBuffer(int buffer) {
  std::lock_guard lock(m_fillLock);
  tCStream* stream = m_sound ? m_sound->GetStream() : nullptr;
  if (!stream || m_position >= 1 || m_loopsLeft == 0) return 0;
  const int block = m_sound->GetBlockSize();
  const int64_t frames = m_sound->GetDataSize() / block;
  uint8_t* out = m_buffers[buffer & 1];

  if (frames < 3) {
    // Too short for the position's arithmetic: the whole chunk at once,
    // never more than the chunk holds.
    m_position = 1;
    EndLoop();
    const int bytes = static_cast<int>(frames) * block;
    if (bytes == 0 || stream->SetPosition(m_sound->GetDataStart()) ||
        stream->ReadExact(out, bytes))
      return 0;
    return bytes;
  }

  const int64_t addressed = frames - 2;
  int filled = 0;
  do {
    const int room = (kBufferBytes - filled) / block;
    if (room < kMinimumRoom) return filled;
    const double start = static_cast<double>(addressed) * m_position;
    const double end = std::min<double>(static_cast<double>(addressed), start + room);
    const int count = static_cast<int>(std::lround(end - start));
    m_position = std::min(end / static_cast<double>(addressed), 1.0);
    EndLoop();
    const int bytes = count * block;
    if (stream->SetPosition(m_sound->GetDataStart() + std::llround(start) * block) ||
        stream->ReadExact(out + filled, bytes))
      return 0;
    filled += bytes;
  } while (m_loopsLeft != 0);
  return filled;
}

void CAudioVoice::OnBufferDone(void* context, int buffer) {
  auto* voice = static_cast<CAudioVoice*>(context);
  if (voice->m_stopping) return;
  const int length = voice->FillBuffer(buffer);
  voice->m_lengths[buffer & 1] = length;
  if (length > 0) {
    if (voice->m_output->Write(buffer, voice->m_buffers[buffer & 1], length)) return;
    voice->m_id = -1;
  } else if (voice->m_output->HasQueuedBuffers()) {
    // The other buffer is still playing; its end finishes the voice.
    return;
  }
  voice->m_finished = 1;
}

void CAudioVoice::Close() {
  m_stopping = 1;
  // Off the audio thread first: a refill running now still reads m_output.
  if (m_output) m_output->Close();
  m_output.reset();
}
