/*
 * Plays a sound through its own platform buffer or, when it has a stream, through a new voice that
 * the device's list owns. A finished voice stays listed until ReapFinished, Stop or StopAll
 * deletes it through RemoveVoice. Their loops run from the last index down, because a removal
 * shifts the later entries.
 */
#include "framework/app/AudioDevice.h"

#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/AudioVoice.h"
#include "framework/app/PitchFactor.h"
#include "framework/app/Sound.h"
#include "platform/audio/AudioOutput.h"

CAudioDevice::CAudioDevice() = default;

platform::AudioOutput* CAudioDevice::GetOutput() {
  if (!m_outputTried) {
    m_outputTried = true;
    m_output = platform::AudioOutput::Open();
  }
  return m_output.get();
}

// Each voice holds a wave output opened from m_output, so the voices must go before the members
// are destroyed.
CAudioDevice::~CAudioDevice() { StopAll(); }

int CAudioDevice::Play(CSound* sound, int semitones) {
  if (!sound) return -1;
  if (sound->GetStream()) {
    CAudioVoice* voice = new (std::nothrow) CAudioVoice(sound, 1, semitones);
    if (!voice) return -1;
    // Add answers non-zero when the list cannot grow; no entry owns the voice then, so it is freed
    // here.
    if (m_voices.Add(voice)) {
      delete voice;
      return -1;
    }
    return voice->GetId();
  }
  platform::SoundBuffer* buffer = sound->GetBuffer();
  if (!buffer) return 0;
  return buffer->Play(PitchFactor(semitones)) ? 0 : -1;
}

void CAudioDevice::Stop(CSound* sound) {
  if (!sound) return;
  if (sound->GetStream()) {
    for (int i = m_voices.GetCount() - 1; i >= 0; --i)
      if (m_voices[i]->GetSound() == sound) RemoveVoice(i);
  } else if (platform::SoundBuffer* buffer = sound->GetBuffer()) {
    buffer->Stop();
  }
}

void CAudioDevice::ReapFinished() {
  for (int i = m_voices.GetCount() - 1; i >= 0; --i)
    if (m_voices[i]->IsFinished()) RemoveVoice(i);
}

void CAudioDevice::StopAll() {
  for (int i = m_voices.GetCount() - 1; i >= 0; --i) RemoveVoice(i);
  DiscardCapture();
}

void CAudioDevice::RemoveVoice(int index) {
  CAudioVoice* voice = m_voices[index];
  m_voices.RemoveAt(index, 1);
  // Closing takes it out of the audio thread's reach before it is freed.
  delete voice;
}

CAudioDevice* GetAppAudioDevice() {
  CAppBase* app = GetApp();
  return app ? app->GetAudioDevice() : nullptr;
}
