/*
 * Keeps the interface sounds in an array whose index is the sound's number and plays one when a
 * message asks for it. LoadSounds has to run first: until then the array is empty and every
 * request is out of range.
 */
#include "app/DWKSound.h"

#include "framework/app/Sound.h"
#include "ui/manager/InterfacePreferences.h"

CDWKSound::~CDWKSound() {
  // The array holds plain pointers, so the sounds are deleted here; deleting an empty entry does
  // nothing.
  for (int i = 0; i < m_sounds.GetCount(); ++i) delete m_sounds[i];
}

int CDWKSound::LoadSounds(tCStream* source) {
  for (int n = 0; n < kSoundCount; ++n)
    m_sounds.Add(CSound::CreateFromResource(kFirstSoundId + n, source, nullptr));
  return 0;
}

CSound* CDWKSound::GetSound(int index) const {
  return index >= 0 && index < m_sounds.GetCount() ? m_sounds[index] : nullptr;
}

int CDWKSound::OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) {
  if (code != kMessagePlaySound || !m_preferences.interfaceSounds) return 0;
  if (payload < 0 || payload >= m_sounds.GetCount()) return 0;
  if (CSound* sound = m_sounds[static_cast<int>(payload)]) sound->Play(0);
  return 0;
}
