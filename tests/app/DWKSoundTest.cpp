/*
 * Checks that a play request starts the interface sound of its number and that everything else
 * stays silent. The fixture builds a resource file in memory, loads it into the sound object and
 * sends requests as messages; the tests then look at which sound buffers are playing. Load has to
 * come before any request, and a test that plays several sounds in turn must stop each one first,
 * as they last long enough to overlap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/DWKSound.h"
#include "framework/app/App.h"
#include "framework/app/Sound.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceFileWriter.h"
#include "platform/audio/SoundBuffer.h"
#include "tests/framework/app/WaveFiles.h"
#include "ui/manager/InterfacePreferences.h"

namespace {

// A resource file with the interface sounds but the one skipped, each a
// second long so that it still plays when looked at.
void WriteSounds(tCMemFile& file, int skipped) {
  tCResourceFileWriter writer(&file);
  ASSERT_EQ(writer.WriteVersion(1), 0);
  for (int n = 0; n < CDWKSound::kSoundCount; ++n) {
    // Leaves a gap in the ids without moving the later ones; -1 matches no number, so all sounds
    // are written.
    if (n == skipped) continue;
    SWaveFields fields;
    fields.samples = SineSamples(440, 44100, 44100, 8000);
    const std::vector<uint8_t> wave = BuildWave(fields);
    std::vector<uint8_t> data;
    // The record holds the wave's length as 32 bits, then the wave itself.
    Put32(data, static_cast<uint32_t>(wave.size()));
    data.insert(data.end(), wave.begin(), wave.end());
    ASSERT_EQ(writer.WriteRecord(kResourceTypeSound, CDWKSound::kFirstSoundId + n, u"sound",
                                 data.data(), static_cast<int>(data.size())),
              0);
  }
  // Writing leaves the position at the end, and the loader reads from where the file stands.
  file.SeekToStart();
}

std::vector<int> PlayingSounds(const CDWKSound& sounds) {
  std::vector<int> playing;
  for (int n = 0; n < sounds.GetSoundCount(); ++n)
    if (CSound* sound = sounds.GetSound(n); sound && sound->GetBuffer()->IsPlaying())
      playing.push_back(n);
  return playing;
}

void StopAll(const CDWKSound& sounds) {
  for (int n = 0; n < sounds.GetSoundCount(); ++n)
    if (CSound* sound = sounds.GetSound(n)) sound->Stop();
}

class DWKSound : public testing::Test {
 protected:
  void Load(int skipped) {
    WriteSounds(m_file, skipped);
    ASSERT_EQ(m_sounds.LoadSounds(&m_file), 0);
    // The count includes a skipped sound, whose slot is there but null.
    ASSERT_EQ(m_sounds.GetSoundCount(), CDWKSound::kSoundCount);
  }
  int Request(int64_t number) {
    return m_sounds.OnMessage(CDWKSound::kMessagePlaySound, nullptr, number, 1);
  }

  CApp m_app;
  tCMemFile m_file;
  // Must come before m_sounds, which is built from it and has to notice later changes to the
  // switch.
  SInterfacePreferences m_preferences;
  CDWKSound m_sounds{m_preferences};
};

TEST_F(DWKSound, EachNumberPlaysItsOwnSoundOnce) {
  Load(-1);
  for (int n = 0; n < CDWKSound::kSoundCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Request(n), 0);
    EXPECT_EQ(PlayingSounds(m_sounds), std::vector<int>{n});
    // Without this the sound would still be playing in the next round and the list would hold two
    // numbers.
    StopAll(m_sounds);
  }
}

TEST_F(DWKSound, NothingPlaysWhenOffOutOfRangeOrForOtherMessages) {
  Load(-1);
  // The two large values have 32 zero low bits, so a number cut down to int would wrongly play
  // sound 0.
  for (const int64_t number : {int64_t{7}, int64_t{-1}, int64_t{1} << 32, int64_t{-1} << 40}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Request(number), 0);
    EXPECT_TRUE(PlayingSounds(m_sounds).empty());
  }
  // Number 2 is a valid sound, so the silence is due to the message alone.
  EXPECT_EQ(m_sounds.OnMessage(CDWKSound::kMessagePlaySound + 1, nullptr, 2, 1), 0);
  EXPECT_TRUE(PlayingSounds(m_sounds).empty());
  m_preferences.interfaceSounds = 0;
  for (int n = 0; n < CDWKSound::kSoundCount; ++n) EXPECT_EQ(Request(n), 0);
  EXPECT_TRUE(PlayingSounds(m_sounds).empty());
}

TEST_F(DWKSound, AMissingSoundIsSilentAndTheOthersKeepTheirNumbers) {
  Load(3);
  EXPECT_EQ(m_sounds.GetSound(3), nullptr);
  EXPECT_EQ(Request(3), 0);
  EXPECT_TRUE(PlayingSounds(m_sounds).empty());
  // Sound 4 must not slide down into the empty slot 3.
  EXPECT_EQ(Request(4), 0);
  EXPECT_EQ(PlayingSounds(m_sounds), std::vector<int>{4});
  EXPECT_EQ(m_sounds.GetSound(6)->GetId(), CDWKSound::kFirstSoundId + 6);
}

}  // namespace
