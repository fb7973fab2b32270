#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/CmdTarget.h"

class CSound;
class tCStream;
struct SInterfacePreferences;

// The interface's seven sounds. Interface objects ask for one by number
// with the play message sent to the backdrop target; the UI manager hands
// the message on here, and the sound plays while the interface-sound
// setting is on.
class CDWKSound : public tCCmdTarget {
 public:
  static constexpr uint32_t kMessagePlaySound = 0xFF00001Fu;
  static constexpr int kFirstSoundId = 90000;
  static constexpr int kSoundCount = 7;

  // The setting is read at every request (not owned).
  explicit CDWKSound(const SInterfacePreferences& preferences) : m_preferences(preferences) {}
  ~CDWKSound() override;
  CDWKSound(const CDWKSound&) = delete;
  CDWKSound& operator=(const CDWKSound&) = delete;

  // Sound n from record 90000 + n of the resource file (null: the
  // application's own); a record that is missing or unreadable leaves its
  // entry empty and the others keep their numbers. 0.
  int LoadSounds(tCStream* source = nullptr);
  // Plays the sound the payload numbers (fire and forget). 0 for every
  // message, so that the interface's other receivers see it too.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  int GetSoundCount() const { return m_sounds.GetCount(); }
  // Null outside 0 to GetSoundCount() - 1 and for a sound not loaded.
  CSound* GetSound(int index) const;

 private:
  const SInterfacePreferences& m_preferences;
  tCArray<CSound*> m_sounds;
};
