#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "platform/headless/FakeClock.h"
#include "script/interpreter/ScriptStatementLoop.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/paint/MessageLog.h"
#include "tests/platform/ScratchFolder.h"

// A script file as the recorder writes them: UTF-16 little-endian with a
// byte order mark, each line ended by CR LF unless the last is left open.
inline void WriteScriptFile(const std::string& path, const std::vector<std::u16string>& lines,
                            bool endLastLine = true) {
  std::u16string text = u"\xFEFF";
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || endLastLine) text += u"\r\n";
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(2 * text.size()));
}

// The lines of a UTF-16 little-endian file without byte order mark, split at
// CR LF.
inline std::vector<std::u16string> ReadScriptLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                    static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

inline tCString Wide(const std::string& text) {
  tCString wide;
  wide.AssignNarrow(text.c_str());
  return wide;
}

// Stands in for the statement loop: notes each line it is handed and
// answers through `answer`, which by default takes the line as one event.
class ScriptedStatementLoop : public CScriptStatementLoop {
 public:
  int Run(CScriptManager& manager) override {
    lines.emplace_back(manager.GetCurrentLine().View());
    if (answer) return answer(manager);
    manager.GetCurrentLine().Empty();
    return kResultSuccess;
  }
  std::vector<std::u16string> lines;
  std::function<int(CScriptManager&)> answer;
};

class ScriptHostDouble : public CScriptHost {
 public:
  void ShowRecordingControls() override { ++controlsShown; }
  int IsEscapeHeld() override { return escapeHeld; }
  int GetPaintingSize(int* w, int* h) override {
    *w = width;
    *h = height;
    return width > 0 ? 1 : 0;
  }
  // Notes the factor and the stream's length; answers startupAnswer.
  int ApplyStartupFeatures(tCStream* stream, float factor) override {
    startupFactors.push_back(factor);
    startupLengths.push_back(stream->GetLength());
    return startupAnswer;
  }
  int DescribePainting(SScriptPaintingDescription* description) override {
    description->viewWidth = viewWidth;
    description->viewHeight = viewHeight;
    if (!painting) return 0;
    const int w = description->viewWidth, h = description->viewHeight;
    *description = *painting;
    description->viewWidth = w;
    description->viewHeight = h;
    return 1;
  }
  // Writes startupBytes and notes the mask; answers startupWriteAnswer.
  int WriteStartupFeatures(tCStream* stream, uint32_t sections) override {
    startupMasks.push_back(sections);
    if (startupWriteAnswer) return startupWriteAnswer;
    return startupBytes.empty()
               ? 0
               : stream->Write(startupBytes.data(), static_cast<int>(startupBytes.size()));
  }
  std::optional<SScriptPaintingDescription> painting;
  int viewWidth = 0;
  int viewHeight = 0;
  std::vector<unsigned char> startupBytes;
  std::vector<uint32_t> startupMasks;
  int startupWriteAnswer = 0;
  int controlsShown = 0;
  int escapeHeld = 0;
  void TellRecordingRefused() override { ++refusalsTold; }
  int refusalsTold = 0;
  std::vector<float> startupFactors;
  std::vector<int64_t> startupLengths;
  int startupAnswer = 0;
  int width = 0;
  int height = 0;
};

// A manager between a recording backdrop and backbone, on a clock that
// stands still, with the statement loop and the host replaced, in a scratch
// folder for its script files.
class ScriptManagerTest : public ScratchFolderTest {
 protected:
  ScriptManagerTest() {
    platform::SetClock(&clock);
    manager = std::make_unique<CScriptManager>();
    manager->SetStatementLoop(&loop);
    manager->SetHost(&host);
  }
  ~ScriptManagerTest() override {
    manager.reset();
    platform::SetClock(nullptr);
  }

  // Backdrop payloads of the mode announcements since the log was cleared.
  std::vector<int64_t> Announced() const {
    std::vector<int64_t> payloads;
    for (const MessageLog::Message& message : backdrop.messages)
      if (message.code == CScriptManager::kMessageModeChanged) payloads.push_back(message.value);
    return payloads;
  }

  // Opens the script file at the path as the loader would, and plays it.
  int Play(const std::string& path, int realTime = 0) {
    manager->GetContext().Close();
    manager->GetContext().reference = new tCFRef(Wide(path));
    return manager->StartPlayback(realTime);
  }

  std::string Script(const std::string& name, const std::vector<std::u16string>& lines,
                     bool endLastLine = true) {
    const std::string path = scratch.Path(name);
    WriteScriptFile(path, lines, endLastLine);
    return path;
  }

  // Just below the wrap of the 32-bit millisecond clock.
  platform::headless::FakeClock clock{(int64_t{1} << 32) * 1000 - 5000 * 1000};
  MessageLog backdrop{MessageLog::Role::kBackdrop};
  MessageLog backbone{MessageLog::Role::kBackbone};
  RecordingMessageBox boxes;
  ScriptedStatementLoop loop;
  ScriptHostDouble host;
  std::unique_ptr<CScriptManager> manager;
};

// A recording file in the scratch folder, read back after each test step.
class ScriptRecordingTest : public ScriptManagerTest {
 protected:
  void SetUp() override {
    ScriptManagerTest::SetUp();
    path = scratch.Path("recording.tmp");
    auto* file = new tCFile();
    tCFRef* reference = new tCFRef(Wide(path));
    ASSERT_EQ(file->Open(reference, kFileWrite), kResultSuccess);
    manager->SetRecordingFile(file, reference);
    manager->SetMode(kScriptRecording);
  }
  std::vector<std::u16string> Lines() const { return ReadScriptLines(path); }
  std::string path;
};
