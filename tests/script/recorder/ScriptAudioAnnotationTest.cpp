// A script's audio annotation as the listener hears it: SDL's disk driver
// writes what the output plays to a file, read back once the application
// (and with it the output) is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/App.h"
#include "framework/base/Result.h"
#include "platform/audio/SoundBuffer.h"
#include "script/recorder/ScriptAnnotationManager.h"
#include "tests/framework/app/WaveFiles.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

constexpr int kRate = 44100;

// The bytes as lines of a binary block, a thousand to a line.
std::vector<std::u16string> DataLines(const std::vector<uint8_t>& bytes) {
  std::vector<std::u16string> lines;
  for (size_t at = 0; at < bytes.size(); at += 1000) {
    std::u16string line = u"\t\t";
    for (size_t i = at; i < std::min(bytes.size(), at + 1000); ++i)
      line += static_cast<char16_t>(0x2500 + bytes[i]);
    lines.push_back(line);
  }
  return lines;
}

// Waits, in real time, until the condition holds; false after 20 s.
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class ScriptAudioAnnotationTest : public ScriptManagerTest {
 protected:
  ScriptAudioAnnotationTest() {
    outputPath = scratch.Path("output.raw");
    scratch.SetVariable("SDL_AUDIODRIVER", "disk");
    scratch.SetVariable("SDL_DISKAUDIOFILE", outputPath);
    scratch.SetVariable("SDL_DISKAUDIODELAY", "1");
    app = std::make_unique<CApp>();
  }
  ~ScriptAudioAnnotationTest() override {
    manager.reset();
    app.reset();
  }

  std::string outputPath;
  std::unique_ptr<CApp> app;
};

TEST_F(ScriptAudioAnnotationTest, TheBlocksToneIsHeardWhileTheScriptReadsOn) {
  manager->SetStatementLoop(nullptr);
  SWaveFields fields;
  fields.samples = SineSamples(440, kRate, kRate / 2, 16000);
  std::vector<std::u16string> lines{
      u"<Events>",
      u"Wait: 0.000s\tEvType: Command\tCommandID: Audio Annotation\tParamType: BinaryData\tValue: {"};
  const std::vector<std::u16string> data = DataLines(BuildWave(fields));
  lines.insert(lines.end(), data.begin(), data.end());
  lines.insert(lines.end(), {u"}", u"Wait: 10.000s\tint global_after = 1;"});
  ASSERT_EQ(Play(Script("spoken.tnscript", lines), 1), 0);
  // The clock stands still: the run reads on to the line after the block
  // and rests in its wait while the tone sounds to its end.
  for (int tick = 0; tick < 100 && manager->GetRemainingWaitSeconds() <= 0.0f; ++tick)
    ASSERT_EQ(manager->Tick(), 0);
  EXPECT_EQ(manager->GetMode(), kScriptPlaying);
  EXPECT_GT(manager->GetRemainingWaitSeconds(), 9.0f) << "the next line was read";
  platform::SoundBuffer* buffer = manager->GetAnnotations().GetBlockSound().GetBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_TRUE(buffer->IsPlaying());
  EXPECT_TRUE(WaitFor([&] { return !buffer->IsPlaying(); }));
  manager.reset();
  app.reset();
  EXPECT_NEAR(LoudSampleFrequency(DiskOutputLeftChannel(outputPath), kRate), 440.0, 4.4);
}

}  // namespace
