/*
 * Drives the manager through its mode changes, first by a table of starting modes and operations,
 * then by single cases for resuming, placing and discarding a recording. Each table row sets a
 * mode, empties both logs, runs one operation, and compares the resulting mode, the announcements
 * on the backdrop and the pausing notices on the backbone. The logs must be emptied after the
 * setup, because setting a mode announces it as well.
 */
#include <filesystem>

#include "framework/base/File.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

// Lets a row name its manager call as data; Run turns each value into a call with a fixed
// argument. A failing row prints the value as a number counted from 0, so operation 3 is
// kEndRunStop.
enum class Operation { kPause, kResume, kEndRunResume, kEndRunStop, kStopAll, kStopRecording };

struct ModeRow {
  int from;
  Operation operation;
  int to;
  // Payloads in the order they were sent. They are mode numbers, except the 9 that EndRun(0) sends
  // last.
  std::vector<int64_t> announced;
  int pausingNotices;  // 0xFF001149 to the backbone
};

class ScriptModeTableTest : public ScriptManagerTest {
 protected:
  int Run(Operation operation) {
    switch (operation) {
      case Operation::kPause: return manager->SetPaused(1);
      case Operation::kResume: return manager->SetPaused(0);
      case Operation::kEndRunResume: return manager->EndRun(1);
      case Operation::kEndRunStop: return manager->EndRun(0);
      case Operation::kStopAll: return manager->StopAll();
      case Operation::kStopRecording: return manager->StopRecording(0);
    }
    // Reached only by a value outside the enumeration, since all six cases return above.
    return -1;
  }
};

TEST_F(ScriptModeTableTest, EachChangeIsAnnouncedOnceAndARunsEndWithNine) {
  using enum Operation;
  // Read {1, kEndRunStop, 0, {2, 0, 9}, 1} as: a running recording is first paused (2, with one
  // pausing notice), then goes idle (0), then the end of the run is told (9). From mode 0 the same
  // call announces just the 9, because the mode does not change. StopRecording(0) takes a
  // recording straight to idle, without the pause or its notice.
  const std::vector<ModeRow> rows = {
      // Pausing: recording pauses after the text-edit notice, playback
      // pauses, a stopped script stays stopped, anything else goes idle.
      {0, kPause, 0, {}, 0},
      {1, kPause, 2, {2}, 1},
      {2, kPause, 0, {0}, 0},
      {3, kPause, 4, {4}, 0},
      {4, kPause, 0, {0}, 0},
      {5, kPause, 5, {}, 0},
      {6, kPause, 0, {0}, 0},
      {7, kPause, 0, {0}, 0},
      {8, kPause, 0, {0}, 0},
      // Resuming: a paused recording records, a paused or stopped script
      // plays, anything else goes idle.
      {0, kResume, 0, {}, 0},
      {1, kResume, 0, {0}, 0},
      {2, kResume, 1, {1}, 0},
      {3, kResume, 0, {0}, 0},
      {4, kResume, 3, {3}, 0},
      {5, kResume, 3, {3}, 0},
      {6, kResume, 0, {0}, 0},
      {7, kResume, 0, {0}, 0},
      {8, kResume, 0, {0}, 0},
      // A wait for the user ends back in the mode it began in (here 3).
      {6, kEndRunResume, 3, {3}, 0},
      {7, kEndRunResume, 3, {3}, 0},
      {8, kEndRunResume, 3, {3}, 0},
      // Ending the run stops it and says so, whatever the mode was.
      {0, kEndRunStop, 0, {9}, 0},
      {1, kEndRunStop, 0, {2, 0, 9}, 1},
      {3, kEndRunStop, 5, {5, 9}, 0},
      {7, kEndRunStop, 5, {5, 9}, 0},
      {1, kStopAll, 0, {2, 0}, 1},
      {2, kStopAll, 0, {0}, 0},
      {4, kStopAll, 5, {5}, 0},
      {5, kStopAll, 5, {}, 0},
      {1, kStopRecording, 0, {0}, 0},
      {3, kStopRecording, 3, {}, 0},
  };
  for (const ModeRow& row : rows) {
    manager->SetMode(row.from);
    // The rows share one manager, and EndRun(1) sets the saved mode back to idle, so it has to be
    // set again for each row.
    manager->SetSavedMode(kScriptPlaying);
    backdrop.messages.clear();
    backbone.messages.clear();
    SCOPED_TRACE(testing::Message() << "from " << row.from << " operation "
                                    << static_cast<int>(row.operation));
    EXPECT_EQ(Run(row.operation), kResultSuccess);
    EXPECT_EQ(manager->GetMode(), row.to);
    EXPECT_EQ(Announced(), row.announced);
    EXPECT_EQ(backbone.Count(CScriptManager::kMessageRecordingPausing), row.pausingNotices);
  }
}

// The first call does change the mode. Its announcement is cleared so that the second call is
// judged alone.
TEST_F(ScriptModeTableTest, SettingTheSameModeAnnouncesNothing) {
  manager->SetMode(kScriptPlaying);
  backdrop.messages.clear();
  manager->SetMode(kScriptPlaying);
  EXPECT_TRUE(Announced().empty());
}

TEST_F(ScriptModeTableTest, ResumingARecordingAnnouncesItEvenWhenItAlreadyRecords) {
  // Having no recording file is not an error: the call succeeds but neither announces anything nor
  // shows the controls.
  EXPECT_EQ(manager->ResumeRecording(), kResultSuccess);
  EXPECT_TRUE(Announced().empty()) << "without a recording file nothing resumes";
  EXPECT_EQ(host.controlsShown, 0);

  // The file is not opened; having one set is enough for ResumeRecording. Unlike SetMode, it
  // announces the mode even when nothing changes, and it brings up the recording controls.
  manager->SetRecordingFile(new tCFile(), new tCFRef(Wide(scratch.Path("rec.tmp"))));
  manager->SetMode(kScriptRecording);
  backdrop.messages.clear();
  EXPECT_EQ(manager->ResumeRecording(), kResultSuccess);
  EXPECT_EQ(Announced(), std::vector<int64_t>{kScriptRecording});
  EXPECT_EQ(host.controlsShown, 1);
}

TEST_F(ScriptModeTableTest, BeginRunWaitsForThePlacingClickAndRemembersTheMode) {
  manager->SetMode(kScriptPlaying);
  manager->BeginRun();
  EXPECT_EQ(manager->GetMode(), kScriptWaitingToBePlaced);
  EXPECT_EQ(manager->GetSavedMode(), kScriptPlaying);
  EXPECT_EQ(manager->IsPlacementPending(), 1);
  // No click has arrived yet, so the point still holds the marker for none.
  EXPECT_EQ(manager->GetPlacementPoint().x, CScriptManager::kNoPoint);
  manager->EndRun(1);
  EXPECT_EQ(manager->GetMode(), kScriptPlaying);
  // The saved mode is used up by the return to it.
  EXPECT_EQ(manager->GetSavedMode(), kScriptIdle);
}

TEST_F(ScriptModeTableTest, StoppingAnUnsavedRecordingOffersItThroughThePausedMode) {
  // The file is really written to disk so that its removal by Reset can be seen.
  const std::string path = scratch.WriteFile("rec.tmp", "recorded");
  auto* file = new tCFile();
  tCFRef* reference = new tCFRef(Wide(path));
  ASSERT_EQ(file->Open(reference, kFileReadWrite), kResultSuccess);
  manager->SetRecordingFile(file, reference);
  manager->SetUnsaved(1);
  manager->SetMode(kScriptRecording);
  backdrop.messages.clear();
  // Without a chooser the save cannot be made: the recording stays paused.
  EXPECT_EQ(manager->StopRecording(1), kResultBadParameter);
  EXPECT_EQ(Announced(), (std::vector<int64_t>{kScriptRecordingPaused}));
  EXPECT_EQ(backbone.Count(CScriptManager::kMessageRecordingPausing), 1);
  EXPECT_EQ(manager->IsUnsaved(), 1);

  // The reset discards the recording with its temporary file.
  EXPECT_TRUE(std::filesystem::exists(path));
  // Recording is set again so that Reset is tried on a running recording, not on the paused one
  // left by the failed save.
  manager->SetMode(kScriptRecording);
  EXPECT_EQ(manager->Reset(), kResultSuccess);
  EXPECT_EQ(manager->GetMode(), kScriptIdle);
  EXPECT_EQ(manager->IsUnsaved(), 0);
  EXPECT_EQ(manager->GetRecordingFile(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
