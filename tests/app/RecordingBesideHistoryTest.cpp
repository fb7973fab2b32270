// A recording keeps its temporary file in the same private folder as the
// undo history's level files: a history that ends, for a new painting or
// because a step could not be written (a full disk), must leave the
// recording's file where it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/DWKBackbone.h"
#include "canvas/Canvas.h"
#include "document/project/ProjectInfo.h"
#include "framework/app/App.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerMessages.h"
#include "platform/headless/HeadlessPlatform.h"
#include "script/recorder/ScriptManager.h"
#include "tests/paint/MessageLog.h"
#include "tests/platform/FullDisk.h"

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecordingBesideHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(backbone.Init(), kResultSuccess);
    backbone.GetCanvas()->SetWidget(&canvasWidget);
    NewPainting();
  }
  void NewPainting() {
    CProjectInfo request;
    request.width = 64;
    request.height = 64;
    ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageNewPainting, nullptr,
                                      PayloadOf(&request)),
              0);
  }

  platform::headless::HeadlessPlatform headless;
  CApp app;
  CWidget canvasWidget;
  MessageLog backdrop{MessageLog::Role::kBackdrop};
  CDWKBackbone backbone;
};

class RecordingBesideHistoryEndTest : public RecordingBesideHistoryTest,
                                      public ::testing::WithParamInterface<bool> {};

TEST_P(RecordingBesideHistoryEndTest, TheRecordingsFileIsLeftWhole) {
  const bool fullDisk = GetParam();
  CScriptManager& script = backbone.GetScriptManager();
  ASSERT_EQ(script.WriteScriptHeader(0), kResultSuccess);
  const std::string path = script.GetRecordingFile()->GetPath().ToNarrow();
  const std::string recorded = FileText(path);
  ASSERT_FALSE(recorded.empty());
  // A step of the painting's history, in a level file beside it.
  ASSERT_EQ(backbone.SendToBackbone(layer_message::kAddLayer, nullptr, CLayerBase::kKindPaint), 0);
  ASSERT_EQ(backbone.GetUndoManager().GetLevelCount(), 1);
  const std::string level = backbone.GetUndoManager().GetLevelName(0).ToNarrow();
  ASSERT_EQ(std::filesystem::path(level).parent_path(), std::filesystem::path(path).parent_path());

  if (fullDisk) {
    const CFullDisk full;
    ASSERT_EQ(backbone.SendToBackbone(layer_message::kAddLayer, nullptr, CLayerBase::kKindPaint), 0);
  } else {
    NewPainting();
  }
  ASSERT_EQ(backbone.GetUndoManager().CanUndo(), 0);
  EXPECT_FALSE(std::filesystem::exists(level));
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(FileText(path), recorded);
  // The painting saved next still carries the recording.
  tCMemFile painting;
  ASSERT_EQ(script.EmbedRecording(&painting), kResultSuccess);
  const std::string embedded(reinterpret_cast<const char*>(painting.GetData()),
                             static_cast<size_t>(painting.GetDataSize()));
  EXPECT_NE(embedded.find(recorded), std::string::npos);
  script.Reset();
}

INSTANTIATE_TEST_SUITE_P(NewPaintingOrFullDisk, RecordingBesideHistoryEndTest, ::testing::Bool());

}  // namespace
