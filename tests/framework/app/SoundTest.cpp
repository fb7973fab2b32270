/*
 * Checks both ways a sound can play: from a buffer filled by ReadWave, or from a stream through
 * voices that the audio device keeps in a list. Play returns 0 for a started buffer, a positive
 * number for a started voice and -1 on failure. Finished voices stay listed until they are reaped,
 * either directly or by the application's ticks. The tests build WAVE data in memory, wrap it in a
 * resource record where loading is the subject, and vary whether an application and an audio
 * output exist.
 */
#include "framework/app/Sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/AudioDevice.h"
#include "framework/app/AudioVoice.h"
#include "framework/app/WaveFile.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/base/Result.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/app/WaveFiles.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/platform/ScratchFolder.h"

namespace {

constexpr int kSoundId = 7;

// A resource file holding one 'audi' record with the data as given.
void WriteSoundRecord(tCMemFile& stream, const std::vector<uint8_t>& data) {
  tCResourceFileWriter writer(&stream);
  ASSERT_EQ(writer.WriteVersion(1), 0);
  ASSERT_EQ(writer.WriteRecord(kResourceTypeSound, kSoundId, u"click", data.data(),
                               static_cast<int>(data.size())),
            0);
  // Writing leaves the position at the end, and the load that follows has to start at the front.
  stream.SeekToStart();
}

// A record's data: the WAVE file's byte count, then the file.
std::vector<uint8_t> SoundRecord(const std::vector<uint8_t>& wave) {
  std::vector<uint8_t> data;
  Put32(data, static_cast<uint32_t>(wave.size()));
  data.insert(data.end(), wave.begin(), wave.end());
  return data;
}

// A frame takes two bytes here, so 300 frames make the 600 bytes of data expected below.
std::vector<uint8_t> ShortTone(int frames) {
  SWaveFields fields;
  fields.samples = SineSamples(440, 44100, frames, 8000);
  return BuildWave(fields);
}

}  // namespace

TEST(Sound, CreateFromResourceLoadsTheRecordsWave) {
  CApp app;
  tCMemFile file;
  WriteSoundRecord(file, SoundRecord(ShortTone(300)));
  CSound* sound = CSound::CreateFromResource(kSoundId, &file, nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetId(), kSoundId);
  EXPECT_EQ(sound->GetName(), u"click");
  EXPECT_EQ(sound->GetDataSize(), 600);
  ASSERT_NE(sound->GetBuffer(), nullptr);
  EXPECT_EQ(sound->GetBuffer()->GetSize(), 600);
  delete sound;
  // An id that the file does not hold gives null rather than an empty sound.
  EXPECT_EQ(CSound::CreateFromResource(kSoundId + 1, &file, nullptr), nullptr);
}

TEST(Sound, LoadsFailWithoutAnApplication) {
  // No CApp is created in this test; the record itself is well formed, so the missing application
  // is what makes both loads fail.
  tCMemFile file;
  WriteSoundRecord(file, SoundRecord(ShortTone(10)));
  CSound sound;
  EXPECT_EQ(sound.LoadById(kSoundId, &file, nullptr), kResultFailure);
  EXPECT_EQ(CSound::CreateFromResource(kSoundId, &file, nullptr), nullptr);
}

TEST(Sound, ADamagedByteCountIsShownToTheUser) {
  CApp app;
  RecordingMessageBox boxes;
  std::vector<uint8_t> pastTheEnd;
  // The count promises 1000 bytes, but after the resize to 20 only 16 follow its own four.
  Put32(pastTheEnd, 1000);
  pastTheEnd.resize(20);
  // The first case has fewer bytes than the four of the count itself. In the last, 0xFFFFFFFF read
  // as a signed count is -1.
  const struct {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {
      {"cut short", {4, 0}},
      {"past the end", pastTheEnd},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
  };
  std::u16string expected;
  // Widens the result text one character at a time, since the box holds UTF-16. The text shown
  // belongs to a different result code than the one LoadById returns.
  for (const char* c = GetResultText(kResultResourceReadFailed); *c; ++c) expected += *c;
  expected += u"\nSound load size failed.";
  for (const auto& c : cases) {
    // Emptied for each case, so that exactly one box must come from this load.
    boxes.boxes.clear();
    tCMemFile file;
    WriteSoundRecord(file, c.data);
    CSound sound;
    EXPECT_EQ(sound.LoadById(kSoundId, &file, nullptr), kResultReadWriteFailed) << c.name;
    ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes.boxes[0].text, expected) << c.name;
    EXPECT_EQ(boxes.boxes[0].caption, u"Error.") << c.name;
  }
  // A damaged WAVE file is no size failure: nothing is shown.
  boxes.boxes.clear();
  tCMemFile file;
  // The count of 4 matches the data here, so the size check passes and the failure comes from
  // reading the WAVE file.
  WriteSoundRecord(file, SoundRecord({'R', 'I', 'F', 'F'}));
  CSound sound;
  EXPECT_EQ(sound.LoadById(kSoundId, &file, nullptr), kResultInvalidFile);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(Sound, StoppingABufferSoundIsImmediate) {
  platform::headless::HeadlessPlatform platform;
  CApp app;
  tCMemFile stream;
  // Five seconds of sound, so it cannot have run out by itself before the stop.
  FillStream(stream, ShortTone(44100 * 5));
  CSound sound;
  ASSERT_EQ(sound.ReadWave(&stream), kResultSuccess);
  ASSERT_EQ(sound.Play(0), 0);
  EXPECT_TRUE(sound.GetBuffer()->IsPlaying());
  // The fake clock stands still: a stop that waited for it would never end.
  sound.Stop();
  EXPECT_FALSE(sound.GetBuffer()->IsPlaying());
  // Stopping a sound that is already silent must do no harm.
  sound.Stop();
  EXPECT_FALSE(sound.GetBuffer()->IsPlaying());
}

TEST(Sound, FinishedVoicesAreReapedEvery256Ticks) {
  platform::headless::HeadlessPlatform platform;
  CApp app;
  CAudioDevice* device = app.GetAudioDevice();
  tCMemFile stream;
  CSound sound;
  // Sets a format but no data size, which leaves the voice without anything to play.
  ASSERT_EQ(sound.SetFormat(16, 0, 44100, 0), kResultSuccess);
  sound.SetStream(&stream);
  // Nothing to play: the voice is finished as it starts.
  EXPECT_GT(sound.Play(0), 0);
  ASSERT_EQ(device->GetVoiceCount(), 1);
  EXPECT_EQ(device->GetVoice(0)->IsFinished(), 1);
  // These are 255 ticks, one short of the reaping; the single tick after the check is the 256th.
  for (int tick = 1; tick < 256; ++tick) app.OnTick(0);
  EXPECT_EQ(device->GetVoiceCount(), 1);
  app.OnTick(0);
  EXPECT_EQ(device->GetVoiceCount(), 0);
  EXPECT_GT(sound.Play(0), 0);
  // A further full round, as reaping has to recur and not happen just once.
  for (int tick = 0; tick < 256; ++tick) app.OnTick(0);
  EXPECT_EQ(device->GetVoiceCount(), 0);
}

// The sound system is set up when a sound first needs it, not when the
// application starts: a driver that only works later is the one used.
TEST(Sound, TheOutputOpensWhenItIsFirstNeeded) {
  ScratchFolder scratch;
  // Set before the application exists, so an output opened in its constructor would meet the bad
  // driver and the check below would fail.
  scratch.SetVariable("SDL_AUDIODRIVER", "no-such-driver");
  CApp app;
  scratch.SetVariable("SDL_AUDIODRIVER", "dummy");
  EXPECT_NE(app.GetAudioDevice()->GetOutput(), nullptr);
}

TEST(Sound, WithoutAnOutputBufferSoundsFailAndVoicesWaitToBeReaped) {
  ScratchFolder scratch;
  scratch.SetVariable("SDL_AUDIODRIVER", "no-such-driver");
  CApp app;
  CAudioDevice* device = app.GetAudioDevice();
  EXPECT_EQ(device->GetOutput(), nullptr);
  tCMemFile stream;
  FillStream(stream, ShortTone(100));
  CSound sound;
  EXPECT_EQ(sound.ReadWave(&stream), kResultCreateFailed);
  // The failed load left neither a buffer nor a stream, so there is nothing to play and this is
  // not an error.
  EXPECT_EQ(sound.Play(0), 0);
  sound.SetDataSize(200);
  sound.SetStream(&stream);
  // With a stream set, a voice is created even though it cannot start. It is listed as finished
  // and goes with the next reaping.
  EXPECT_EQ(sound.Play(0), -1);
  ASSERT_EQ(device->GetVoiceCount(), 1);
  EXPECT_EQ(device->GetVoice(0)->IsFinished(), 1);
  device->ReapFinished();
  EXPECT_EQ(device->GetVoiceCount(), 0);
}

TEST(Sound, DestroyingASoundStopsItsVoices) {
  CApp app;
  CAudioDevice* device = app.GetAudioDevice();
  tCMemFile stream;
  FillStream(stream, ShortTone(44100 * 5));
  {
    CSound sound;
    int size = 0;
    ASSERT_EQ(ReadWaveHeader(&stream, &sound, &size), kResultSuccess);
    sound.SetDataSize(size);
    sound.SetStream(&stream);
    // ReadWaveHeader leaves the stream at the first sample byte, so the position has to be taken
    // before anything else moves it.
    sound.SetDataStart(stream.GetPosition());
    // Two voices of one sound play from the same stream. The stream is declared outside the block
    // and so outlives both.
    EXPECT_GT(sound.Play(0), 0);
    EXPECT_GT(sound.Play(0), 0);
    EXPECT_EQ(device->GetVoiceCount(), 2);
  }
  EXPECT_EQ(device->GetVoiceCount(), 0);
}

TEST(Sound, ASoundMayOutliveTheApplication) {
  tCMemFile stream;
  FillStream(stream, ShortTone(44100));
  CSound sound;
  {
    CApp app;
    ASSERT_EQ(sound.ReadWave(&stream), kResultSuccess);
    ASSERT_EQ(sound.Play(0), 0);
  }
  // The output has closed under the playing buffer; the sound still goes
  // quietly.
  sound.Stop();
  // With the application gone, playing fails with -1 although the buffer was loaded.
  EXPECT_EQ(sound.Play(0), -1);
}
