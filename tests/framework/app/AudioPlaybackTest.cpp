// What the audio output really plays: SDL's disk driver writes every
// period of the mix to a file, which the tests read back once the
// application (and with it the output) is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/AudioDevice.h"
#include "framework/app/AudioVoice.h"
#include "framework/app/Sound.h"
#include "framework/app/WaveFile.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemBlock.h"
#include "platform/audio/AudioOutput.h"
#include "tests/framework/app/WaveFiles.h"
#include "tests/platform/ScratchFolder.h"

namespace {

constexpr int kRate = 44100;
constexpr int kToneFrames = kRate / 2;

// Waits, in real time, until the condition holds; false after 20 s.
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class AudioPlaybackTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    outputPath = scratch.Path("output.raw");
    scratch.SetVariable("SDL_AUDIODRIVER", "disk");
    scratch.SetVariable("SDL_DISKAUDIOFILE", outputPath);
    scratch.SetVariable("SDL_DISKAUDIODELAY", "1");
  }

  // The wave in a file; its path.
  tCString WriteWaveFile(const std::vector<uint8_t>& wave) {
    tCString path;
    path.AssignNarrow(scratch.WriteFile("sound.wav", std::string(wave.begin(), wave.end())).c_str());
    return path;
  }

  std::vector<int16_t> PlayedLeftChannel() { return DiskOutputLeftChannel(outputPath); }

  // Plays a half-second 440 Hz tone shifted by semitones, held in memory or
  // streamed from a file, and answers the frequency that came out.
  double PlayedFrequency(bool streamed, int semitones) {
    SWaveFields fields;
    fields.samples = SineSamples(440, kRate, kToneFrames, 16000);
    const std::vector<uint8_t> wave = BuildWave(fields);
    {
      CApp app;
      EXPECT_NE(app.GetAudioDevice()->GetOutput(), nullptr);
      CSound sound;
      tCFile file;
      if (streamed) {
        const tCFRef reference(WriteWaveFile(wave));
        EXPECT_EQ(file.OpenExisting(&reference, kFileRead), 0);
        EXPECT_EQ(OpenWaveStream(&file, &sound), 0);
        EXPECT_GT(sound.Play(semitones), 0);
        CAudioDevice* device = app.GetAudioDevice();
        EXPECT_TRUE(WaitFor([&] { return device->GetVoice(0)->IsFinished() != 0; }));
      } else {
        CMemBlock block;
        block.Resize(static_cast<int>(wave.size()), 0);
        block.CopyIn(wave.data(), static_cast<int>(wave.size()));
        EXPECT_EQ(ReadWaveFromMemory(&block, &sound), 0);
        EXPECT_EQ(sound.Play(semitones), 0);
        EXPECT_TRUE(WaitFor([&] { return !sound.GetBuffer()->IsPlaying(); }));
      }
    }
    return Frequency(PlayedLeftChannel());
  }

  static double Frequency(const std::vector<int16_t>& samples) {
    return LoudSampleFrequency(samples, kRate);
  }

  // Frames from the first to the last loud sample.
  static size_t SoundingFrames(const std::vector<int16_t>& samples) {
    const auto loud = [](int16_t sample) { return sample <= -1000 || sample >= 1000; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    return first == samples.end() ? 0 : static_cast<size_t>(last.base() - first);
  }

  std::string outputPath;
};

TEST_F(AudioPlaybackTest, BufferSoundsAndVoicesPlayAtTheirPitch) {
  const struct {
    bool streamed;
    int semitones;
    double hertz;
  } cases[] = {{false, 0, 440}, {true, 0, 440}, {false, 12, 880}, {true, 12, 880}};
  for (const auto& c : cases)
    EXPECT_NEAR(PlayedFrequency(c.streamed, c.semitones), c.hertz, c.hertz * 0.01)
        << (c.streamed ? "streamed" : "buffer") << " at " << c.semitones;
}

TEST_F(AudioPlaybackTest, AVoiceIsFinishedOnlyOnceItsLastBufferHasPlayed) {
  // Two and a half buffers: the last refill goes out while the other
  // buffer still plays.
  SWaveFields fields;
  fields.samples = SineSamples(440, kRate, 40000, 16000);
  const tCFRef reference(WriteWaveFile(BuildWave(fields)));
  {
    CApp app;
    tCFile file;
    ASSERT_EQ(file.OpenExisting(&reference, kFileRead), 0);
    CSound sound;
    ASSERT_EQ(OpenWaveStream(&file, &sound), 0);
    EXPECT_GT(sound.Play(0), 0);
    CAudioDevice* device = app.GetAudioDevice();
    ASSERT_TRUE(WaitFor([&] { return device->GetVoice(0)->IsFinished() != 0; }));
    device->ReapFinished();
  }
  // 39998 frames are addressed; reaping may cut only what the converter
  // still held, far less than a buffer.
  EXPECT_GT(SoundingFrames(PlayedLeftChannel()), 37000u);
}

TEST_F(AudioPlaybackTest, LoudVoicesClipInsteadOfWrapping) {
  // Full-scale-ish constant samples: two of them sum past the 16-bit range.
  SWaveFields fields;
  for (int i = 0; i < kToneFrames; ++i) Put16(fields.samples, 30000);
  const tCFRef reference(WriteWaveFile(BuildWave(fields)));
  {
    CApp app;
    ASSERT_NE(app.GetAudioDevice()->GetOutput(), nullptr);
    tCFile file;
    ASSERT_EQ(file.OpenExisting(&reference, kFileRead), 0);
    CSound sound;
    ASSERT_EQ(OpenWaveStream(&file, &sound), 0);
    // Under the device lock both start in the same period.
    {
      auto lock = app.GetAudioDevice()->GetOutput()->Lock();
      EXPECT_GT(sound.Play(0), 0);
      EXPECT_GT(sound.Play(0), 0);
    }
    CAudioDevice* device = app.GetAudioDevice();
    ASSERT_TRUE(WaitFor([&] {
      return device->GetVoice(0)->IsFinished() && device->GetVoice(1)->IsFinished();
    }));
  }
  const std::vector<int16_t> played = PlayedLeftChannel();
  int clipped = 0;
  int negative = 0;
  for (int16_t sample : played) {
    clipped += sample == INT16_MAX;
    negative += sample < 0;
  }
  EXPECT_GT(clipped, kToneFrames / 2);
  EXPECT_EQ(negative, 0);
}

TEST_F(AudioPlaybackTest, VoicesStoppedWhileTheAudioThreadRefillsThem) {
  // No delay between periods: the audio thread refills all the time.
  scratch.SetVariable("SDL_DISKAUDIOFILE", "/dev/null");
  scratch.SetVariable("SDL_DISKAUDIODELAY", "0");
  SWaveFields fields;
  fields.samples = SineSamples(440, 8000, 8000, 1000);
  fields.rate = 8000;
  const tCFRef reference(WriteWaveFile(BuildWave(fields)));
  CApp app;
  tCFile file;
  ASSERT_EQ(file.OpenExisting(&reference, kFileRead), 0);
  CSound sound;
  ASSERT_EQ(OpenWaveStream(&file, &sound), 0);
  for (int round = 0; round < 200; ++round) {
    EXPECT_GT(sound.Play(round % 5), 0);
    EXPECT_GT(sound.Play(-(round % 7)), 0);
    if (round % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    sound.Stop();
  }
  EXPECT_EQ(app.GetAudioDevice()->GetVoiceCount(), 0);
}

}  // namespace
