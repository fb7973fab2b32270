// The sounds of a script on the application's audio device (SDL's dummy
// driver): a file streams until the next sound, Stop or the end of the run;
// an annotation block plays from memory.
#include "script/recorder/ScriptAnnotationManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "framework/app/App.h"
#include "framework/app/AudioDevice.h"
#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "platform/audio/SoundBuffer.h"
#include "tests/framework/app/WaveFiles.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

// At 44100 frames a second the tests' 44100 * 5 frames last five seconds, so a sound found silent
// right after a stop did not simply run out.
std::vector<uint8_t> Tone(int frames) {
  SWaveFields fields;
  fields.samples = SineSamples(440, 44100, frames, 8000);
  return BuildWave(fields);
}

class ScriptAnnotationManagerTest : public ScriptManagerTest {
 protected:
  ScriptAnnotationManagerTest() {
    // SDL takes the driver's name from the environment when audio is initialised, so the variable
    // has to be set before the application exists.
    scratch.SetVariable("SDL_AUDIODRIVER", "dummy");
    app = std::make_unique<CApp>();
    device = app->GetAudioDevice();
  }
  ~ScriptAnnotationManagerTest() override {
    // The manager belongs to the base class and would otherwise be destroyed after app. It goes
    // first so that its sounds end while the audio device is still there.
    manager.reset();
    app.reset();
  }

  std::string WaveFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = scratch.Path(name);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::unique_ptr<CApp> app;
  // Borrowed from app, and not to be used once app is reset.
  CAudioDevice* device = nullptr;
};

TEST_F(ScriptAnnotationManagerTest, ASoundFilePlaysUntilTheNextOneOrStop) {
  CScriptAnnotationManager& sounds = manager->GetAnnotations();
  const std::string first = WaveFile("first.wav", Tone(44100 * 5));
  const std::string second = WaveFile("second.wav", Tone(44100 * 5));
  ASSERT_EQ(sounds.PlaySoundFile(Wide(first)), kResultSuccess);
  EXPECT_TRUE(sounds.IsPlaying());
  EXPECT_EQ(device->GetVoiceCount(), 1);
  // The second stops the first before it starts.
  ASSERT_EQ(sounds.PlaySoundFile(Wide(second)), kResultSuccess);
  // Stopped voices are cleared out before counting. One voice left means that the first file's is
  // gone and the second's is still running.
  device->ReapFinished();
  EXPECT_EQ(device->GetVoiceCount(), 1);
  sounds.Stop();
  device->ReapFinished();
  EXPECT_FALSE(sounds.IsPlaying());
  EXPECT_EQ(device->GetVoiceCount(), 0);

  // A missing file and a file that is not a wave both fail, and neither may leave the manager
  // saying that it plays.
  EXPECT_EQ(sounds.PlaySoundFile(Wide(scratch.Path("missing.wav"))), kResultOpenFailed);
  EXPECT_FALSE(sounds.IsPlaying());
  const std::string text = WaveFile("text.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
  EXPECT_NE(sounds.PlaySoundFile(Wide(text)), kResultSuccess);
  EXPECT_FALSE(sounds.IsPlaying());
}

TEST_F(ScriptAnnotationManagerTest, TheTickStopsTheSoundOnceTheRunEndsOrWaits) {
  CScriptAnnotationManager& sounds = manager->GetAnnotations();
  const std::string tone = WaveFile("tone.wav", Tone(44100 * 5));
  // Each pass starts the sound again, because the pass before ended with it stopped.
  for (const int mode : {kScriptWaitingToBePlaced, kScriptPlaybackStopped}) {
    ASSERT_EQ(sounds.PlaySoundFile(Wide(tone)), kResultSuccess);
    manager->SetMode(kScriptPlaying);
    manager->Tick();
    EXPECT_TRUE(sounds.IsPlaying()) << "plays on while the script plays";
    // Changing the mode is followed by a tick, since it is the tick that compares the mode and
    // stops the sound.
    manager->SetMode(mode);
    manager->Tick();
    device->ReapFinished();
    EXPECT_FALSE(sounds.IsPlaying()) << mode;
    EXPECT_EQ(device->GetVoiceCount(), 0);
  }
}

TEST_F(ScriptAnnotationManagerTest, AnAnnotationBlockPlaysFromMemoryUntilTheRunEndsOrWaits) {
  CScriptAnnotationManager& sounds = manager->GetAnnotations();
  CMemBlock block;
  const std::vector<uint8_t> tone = Tone(44100 * 5);
  // Resize answers nonzero when it succeeds, unlike the calls here that return a result code.
  ASSERT_NE(block.Resize(static_cast<int>(tone.size()), 0), 0);
  std::memcpy(block.GetBuffer(), tone.data(), tone.size());
  for (const int mode : {kScriptWaitingForPane, kScriptPlaybackStopped}) {
    ASSERT_EQ(sounds.PlayAnnotationBlock(block), kResultSuccess);
    manager->SetMode(kScriptPlaying);
    manager->Tick();
    // The block has a sound buffer of its own, so the test asks that buffer as well as the
    // manager. It is still there after the stop and can be asked again.
    ASSERT_NE(sounds.GetBlockSound().GetBuffer(), nullptr);
    EXPECT_TRUE(sounds.GetBlockSound().GetBuffer()->IsPlaying()) << "plays on while the script plays";
    manager->SetMode(mode);
    manager->Tick();
    EXPECT_FALSE(sounds.GetBlockSound().GetBuffer()->IsPlaying()) << mode;
    EXPECT_FALSE(sounds.IsPlaying()) << mode;
  }
  // A sound file started over the block silences it.
  ASSERT_EQ(sounds.PlayAnnotationBlock(block), kResultSuccess);
  ASSERT_EQ(sounds.PlaySoundFile(Wide(WaveFile("tone.wav", Tone(44100 * 5)))), kResultSuccess);
  EXPECT_FALSE(sounds.GetBlockSound().GetBuffer()->IsPlaying());
  sounds.Stop();

  // Eight bytes end inside the 12 bytes that open a RIFF wave, so the block cannot be read as a
  // sound and must be refused.
  block.Resize(8, 0);
  EXPECT_NE(sounds.PlayAnnotationBlock(block), kResultSuccess);
}

}  // namespace
