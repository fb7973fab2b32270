#include "framework/app/AudioVoice.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/app/App.h"
#include "framework/app/AudioDevice.h"
#include "framework/app/PitchFactor.h"
#include "framework/app/Sound.h"
#include "framework/base/MemFile.h"

namespace {

// A streamed sound over a memory stream: frames of the format from data
// start 0, followed by trailing bytes that are not part of the data chunk.
// Without an application object the sound has no buffer and voices made
// for it have no output, so FillBuffer can be driven by hand.
struct SStreamedSound {
  SStreamedSound(int bits, int stereo, int frames, int trailing = 0) {
    sound.SetFormat(bits, stereo, 22050, 0);
    std::vector<uint8_t> bytes(frames * sound.GetBlockSize() + trailing);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    sound.SetStream(&stream);
    sound.SetDataStart(0);
    sound.SetDataSize(frames * sound.GetBlockSize());
  }

  tCMemFile stream;
  CSound sound;
};

}  // namespace

TEST(AudioVoice, FillBufferHandsOutTheAddressedFramesBufferByBuffer) {
  const struct {
    const char* name;
    int bits, stereo, frames;
    std::vector<int> fills;  // bytes of each FillBuffer until it answers 0
  } cases[] = {
      // 9998 addressed frames fit one buffer of 32768 frames.
      {"10,000 bytes of 8-bit mono", 8, 0, 10000, {9998}},
      // 8192 frames of 4 bytes fill a buffer; 19998 addressed frames.
      {"16-bit stereo", 16, 1, 20000, {32768, 32768, 14456}},
      // A chunk too short for the position arithmetic comes whole.
      {"two frames", 16, 0, 2, {4}},
      {"no frames", 16, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SStreamedSound streamed(c.bits, c.stereo, c.frames, 1000);
    CAudioVoice voice(&streamed.sound, 1, 0);
    EXPECT_EQ(voice.GetId(), -1) << c.name;
    std::vector<int> fills;
    for (int i = 0; i < 8; ++i) {
      const int bytes = voice.FillBuffer(i & 1);
      if (bytes == 0) break;
      fills.push_back(bytes);
    }
    EXPECT_EQ(fills, c.fills) << c.name;
    EXPECT_EQ(voice.GetPosition(), 1.0) << c.name;
  }
}

TEST(AudioVoice, LoopsStartTheSoundAgainUntilTheLastEnds) {
  SStreamedSound streamed(8, 0, 1002);
  CAudioVoice voice(&streamed.sound, 3, 0);
  // Each pass hands out the 1000 addressed frames; three passes fit.
  EXPECT_EQ(voice.FillBuffer(0), 3000);
  EXPECT_EQ(voice.FillBuffer(1), 0);
}

TEST(AudioVoice, PitchFactorDoublesPerOctave) {
  EXPECT_FLOAT_EQ(PitchFactor(0), 1.0f);
  EXPECT_FLOAT_EQ(PitchFactor(12), 2.0f);
  EXPECT_FLOAT_EQ(PitchFactor(-12), 0.5f);
  EXPECT_NEAR(PitchFactor(7), 1.4983f, 1e-4);
  EXPECT_EQ(PitchFactor(100000), INFINITY);
  EXPECT_EQ(PitchFactor(-100000), 0.0f);
}

TEST(AudioVoice, ASoundThatFitsOneBufferQueuesOnlyTheFirst) {
  CApp app;
  ASSERT_NE(app.GetAudioDevice()->GetOutput(), nullptr);
  SStreamedSound streamed(8, 0, 10000);
  CAudioVoice voice(&streamed.sound, 1, 0);
  EXPECT_GT(voice.GetId(), 0);
  EXPECT_EQ(voice.GetBufferLength(1), 0);
}

TEST(AudioVoice, AVoiceWithoutAnOutputIsFinishedFromTheStart) {
  SStreamedSound streamed(16, 0, 100);
  CAudioVoice voice(&streamed.sound, 1, 0);
  EXPECT_EQ(voice.IsFinished(), 1);
  EXPECT_EQ(voice.GetId(), -1);
}
