/*
 * Drives the script recording panes without a user: each test opens a pane through the UI manager,
 * calls the pane's button or key handler directly, and then reads the result back. The results
 * looked at are the script manager's mode, the glyph and enabled buttons of the record controls,
 * the lines in the recording, and the text of the message boxes. The base fixture leaves a
 * recording running, so a test about starting one stops it first. Pausing, resuming and saving are
 * judged by the mode the script manager reports, since the panes share that one manager.
 */
#include <cerrno>
#include <filesystem>

#include "framework/text/widgets/MLTxEdWidget.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/TxWidget.h"
#include "platform/FileOperations.h"
#include "platform/PrivateTemp.h"
#include "tests/platform/FullDisk.h"
#include "tests/ui/script/SpotlightTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/ToggleControl.h"
#include "ui/script/BubbleAnnotation.h"
#include "ui/script/BubbleAnnotationEditor.h"
#include "ui/script/RecordControls.h"
#include "ui/script/ScriptControlsLook.h"
#include "ui/script/ScriptRecorder.h"

namespace {

// The record controls open over a recording (or none), the recorder pane
// registered beside them; the saver is a pane that only counts its
// openings.
class RecordControlsTest : public SpotlightTest {
 protected:
  using Record = CTN3ScriptRecordControls;
  using Recorder = CTN3ScriptRecorder;

  // Takes the saver's pane id, so a request for the saver opens this pane instead. The third
  // argument of Refresh is kept because it tells which button asked for the saver.
  class SaverDouble : public CTN3Pane {
   public:
    SaverDouble() : CTN3Pane(Record::kSaverPane) {}
    int Refresh(int, int, int64_t value, int64_t) override {
      values.push_back(value);
      return 0;
    }
    std::vector<int64_t> values;
  };

  // Shows the pane and then looks it up by id, so the result is null when the pane did not open.
  // Callers assert on that before using it.
  Record* OpenControls() {
    manager.ShowPane(Record::kPaneId, 0, nullptr, 0, 0, nullptr);
    return Find<Record>(Record::kPaneId);
  }
  // Calls the handler itself rather than sending a click, so a disabled button is pressed just the
  // same. An id the pane does not have gives -1, and callers that drop the result notice it only
  // by the missing effect.
  int Press(Record* pane, int id) {
    CTN2Control* control = pane->FindControl(id);
    return control ? pane->OnButtonClicked(control) : -1;
  }
  // The id must name a control the pane has, since the lookup is used without a null check.
  bool Enabled(Record* pane, int id) { return pane->FindControl(id)->IsActive() != 0; }

  // The factories are members so that the panes can be made by id for as long as the test runs.
  // The saver's id is bound to the counting double.
  CTN3PaneClassRegistration recordPane{Record::kPaneId, ConstructPane<Record>};
  CTN3PaneClassRegistration recorderPane{Recorder::kPaneId, ConstructPane<Recorder>};
  CTN3PaneClassRegistration saverPane{Record::kSaverPane, ConstructPane<SaverDouble>};
  CTN3PaneClassRegistration notePane{CTN3BubbleAnnotationEditor::kPaneId,
                                     ConstructPane<CTN3BubbleAnnotationEditor>};
  CTN3PaneClassRegistration bubblePane{CTN3BubbleAnnotationPane::kPaneId,
                                       ConstructPane<CTN3BubbleAnnotationPane>};
};

// The mode is handed to the pane directly and the script manager's own mode is never changed, so
// this covers only how the pane maps a mode to its look. One pane goes through the whole table, so
// each row also has to undo what the row before it set.
TEST_F(RecordControlsTest, EachModeEnablesItsButtonsAndShowsItsGlyphLabelAndPulse) {
  Record* pane = OpenControls();
  ASSERT_NE(pane, nullptr);
  struct Case {
    int mode;
    int glyph;
    uint32_t label;
    bool record;
    bool stopAndSave;
    // One column for three buttons: the spotlight and both kinds of note are expected to be
    // enabled together.
    bool spotlight;
  };
  // Recording and paused recording enable the same buttons and differ in glyph and label. Idle,
  // stopped playback and an ended run look alike and offer a new recording. The playing and
  // waiting modes disable the record button but keep its record glyph.
  const Case cases[] = {
      {kScriptIdle, Record::kRecordGlyph, Record::kIdleLabel, true, false, false},
      {kScriptRecording, Record::kPauseGlyph, Record::kRecordingLabel, true, true, true},
      {kScriptRecordingPaused, Record::kResumeGlyph, Record::kPausedLabel, true, true, true},
      {kScriptPlaying, Record::kRecordGlyph, Record::kPlayingLabel, false, false, false},
      {kScriptPlaybackPaused, Record::kRecordGlyph, Record::kPlayingLabel, false, false, false},
      {kScriptPlaybackStopped, Record::kRecordGlyph, Record::kIdleLabel, true, false, false},
      {kScriptWaitingForPane, Record::kRecordGlyph, Record::kPlayingLabel, false, false, false},
      {kScriptWaitingToBePlaced, Record::kRecordGlyph, Record::kPlayingLabel, false, false, false},
      {static_cast<int>(kScriptRunEnded), Record::kRecordGlyph, Record::kIdleLabel, true, false,
       false},
  };
  CWidget* indicator = pane->GetMainWidget()->FindChildById(Record::kIndicatorId);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    pane->UpdateForMode(c.mode, 0);
    EXPECT_EQ(pane->GetGlyph(), c.glyph);
    auto* label =
        dynamic_cast<CTxWidget*>(pane->GetMainWidget()->FindChildById(Record::kLabelId));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label->GetText().View()), String(c.label));
    EXPECT_EQ(Enabled(pane, Record::kRecordId), c.record);
    EXPECT_EQ(Enabled(pane, Record::kStopAndSaveId), c.stopAndSave);
    EXPECT_EQ(Enabled(pane, Record::kSpotlightId), c.spotlight);
    EXPECT_EQ(Enabled(pane, Record::kPausingNoteId), c.spotlight);
    EXPECT_EQ(Enabled(pane, Record::kLiveNoteId), c.spotlight);
    EXPECT_FALSE(Enabled(pane, Record::kDismissId)) << "no spotlight is shown";
    // The pulse is driven by a tick callback on the indicator, so having a handler stands for
    // pulsing. The row after the paused one shows that the handler is also taken away again.
    EXPECT_EQ(indicator->GetHandler(kCallbackTick) != nullptr,
              c.mode == kScriptRecordingPaused)
        << "the pulse";
  }
}

// The first press pauses because the fixture is already recording. The test never calls
// UpdateForMode, so the glyph can change only if the mode change itself reaches the pane.
TEST_F(RecordControlsTest, TheRecordButtonPausesAndResumesAndTheBroadcastFollows) {
  Record* pane = OpenControls();
  ASSERT_NE(pane, nullptr);
  Press(pane, Record::kRecordId);
  EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
  EXPECT_EQ(pane->GetGlyph(), Record::kResumeGlyph) << "told by the mode broadcast";
  Press(pane, Record::kRecordId);
  EXPECT_EQ(script.GetMode(), kScriptRecording);
  EXPECT_EQ(pane->GetGlyph(), Record::kPauseGlyph);
}

TEST_F(RecordControlsTest, WhileIdleTheRecordButtonOpensTheRecorderAndItsOkStartsRecording) {
  // Ends the recording the fixture started. Otherwise the record button would pause it instead of
  // opening the recorder.
  script.StopRecording(0);
  Record* pane = OpenControls();
  ASSERT_NE(pane, nullptr);
  Press(pane, Record::kRecordId);
  auto* recorder = Find<Recorder>(Recorder::kPaneId);
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(recorder->Accept(CTN3ControlPane::kOkId), 0);
  EXPECT_EQ(script.GetMode(), kScriptRecording);
  // The toggle was left alone, so the recording starts with the state that belongs to its off
  // position.
  EXPECT_EQ(script.GetHeader().featureFlags, Recorder::kSomeStartState);
  // Looking the pane up by id would give one pane even if there were two, so the open panes are
  // counted.
  int shown = 0;
  for (int i = 0; i < manager.GetOpenPaneCount(); ++i)
    if (manager.GetOpenPaneAt(i)->GetPaneId() == Record::kPaneId) ++shown;
  EXPECT_EQ(shown, 1) << "the controls shown are not opened twice";
  // Read through the pointer from before the recorder opened, so the same pane has followed the
  // change.
  EXPECT_EQ(pane->GetGlyph(), Record::kPauseGlyph);
}

// The request carries the mode that was current when the spotlight was asked for, and closing the
// editor goes back to it. The first round starts while recording and ends recording; the second
// starts paused and ends paused, with OK in one and Cancel in the other.
TEST_F(RecordControlsTest, ASpotlightPausesUntilItsEditorClosesAndStaysPausedWhenItWas) {
  Record* pane = OpenControls();
  ASSERT_NE(pane, nullptr);
  Press(pane, Record::kSpotlightId);
  auto* editor = dynamic_cast<Editor*>(manager.GetSpotlightEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
  EXPECT_EQ(editor->GetRequest().requestFlag, 1);
  EXPECT_EQ(editor->GetRequest().modeAtRequest, kScriptRecording);
  // Nothing had been shown yet, so the editor has no earlier spotlight to start from. The OK below
  // leaves one shown, which turns this to 0 in the second round.
  EXPECT_EQ(editor->GetRequest().noPreviousSpotlight, 1);
  spotlight.Tick();
  Click(editor, Editor::kOkId);
  EXPECT_EQ(script.GetMode(), kScriptRecording);
  EXPECT_TRUE(Enabled(pane, Record::kDismissId)) << "a spotlight is shown";

  // Pauses by hand before asking for the spotlight, so that closing the editor must not resume the
  // recording.
  Press(pane, Record::kRecordId);
  Press(pane, Record::kSpotlightId);
  editor = dynamic_cast<Editor*>(manager.GetSpotlightEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetRequest().noPreviousSpotlight, 0) << "it starts on the one shown";
  Click(editor, Editor::kCancelId);
  EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
}

TEST_F(RecordControlsTest, ADismissWhilePausedStillWritesItsLineAndStaysPaused) {
  Record* pane = OpenControls();
  ASSERT_NE(pane, nullptr);
  // The highlight is set on the spotlight directly, without the editor, so there is something to
  // dismiss but no line from an editor among those counted below.
  spotlight.SetHighlight({50.0f, 60.0f}, 70.0f, Editor::kBlack, 0);
  spotlight.Tick();
  Press(pane, Record::kRecordId);
  ASSERT_EQ(script.GetMode(), kScriptRecordingPaused);
  EXPECT_TRUE(Enabled(pane, Record::kDismissId));
  Press(pane, Record::kDismissId);
  EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
  EXPECT_FALSE(spotlight.IsShown());
  EXPECT_FALSE(Enabled(pane, Record::kDismissId));
  const std::vector<std::u16string> lines = Recorded();
  // Only the dismissal is in the list, although the recording was paused when it was pressed.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(u"\tDismissCanvasHighlight()"), std::u16string::npos);
}

// The notes' lines of the recording.
std::vector<std::u16string> NoteLines(const std::string& path) {
  std::vector<std::u16string> lines;
  // Any line containing the word is kept, in file order, so the callers can match notes to lines
  // by index.
  for (const std::u16string& line : ReadScriptLines(path))
    if (line.find(u"NoteBox") != std::u16string::npos) lines.push_back(line);
  return lines;
}

TEST_F(RecordControlsTest, TheNoteEditorWritesItsNoteWithTheRecordingPausedWhileItIsOpen) {
  Record* pane = OpenControls();
  ASSERT_NE(pane, nullptr);
  using NoteEditor = CTN3BubbleAnnotationEditor;
  // Looked up anew on every use, because each note gets its own editor and key() deletes the
  // closed ones. A kept pointer would dangle after the first note.
  auto editor = [&] { return Find<NoteEditor>(NoteEditor::kPaneId); };
  auto type = [&](const char16_t* text) {
    editor()->GetTextEditor()->SetText(tCString(text), 0);
  };
  // Passes the key to the static frame handler with the editor as its integer context. The idle
  // run and the deletion let the closing finish, so that the next lookup does not find the old
  // editor.
  auto key = [&](int code) {
    CWidget* handled = nullptr;
    NoteEditor::OnFrameKey(reinterpret_cast<intptr_t>(editor()), nullptr, &handled, code);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
  };
  Press(pane, Record::kPausingNoteId);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
  // Quotes and a closing backslash are what a quoted script string has to escape: each of the
  // three gets a backslash in front of it in the line checked below.
  type(u"Say \"cheese\"\\");
  // 13 is the carriage return, so this is the Enter key, which accepts the note.
  key(13);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(script.GetMode(), kScriptRecording);

  Press(pane, Record::kLiveNoteId);
  type(u"live");
  key(13);
  Press(pane, Record::kLiveNoteId);
  // This note is cancelled. Three editors are opened in all, but only two lines may reach the
  // recording.
  type(u"never");
  editor()->OnButtonClicked(editor()->FindControl(NoteEditor::kCancelId));
  platform::headless::RunUntilIdle(100);
  manager.DeleteClosedPanes();
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(script.GetMode(), kScriptRecording);

  // The body's size (the pausing note's is taller by its label) and the
  // tail on the bottom band, 80 from the right end of the 300-wide editor:
  // (235 - 50) / 200 along it.
  const std::vector<std::u16string> lines = NoteLines(recordingPath);
  ASSERT_EQ(lines.size(), 2u);
  // rfind with position 0 matches only at the start of the line, so this is a prefix test. What
  // lies between the prefix and the ending checked next is left open.
  EXPECT_EQ(lines[0].rfind(u"Wait: 0.000s\tNoteBox(\"Say \\\"cheese\\\"\\\\\", 200, 50, ", 0), 0u);
  // The last argument tells the two kinds apart: -1 for the pausing note, 0 for the live one.
  EXPECT_NE(lines[0].find(u", 2, 0.925, -1)"), std::u16string::npos);
  EXPECT_EQ(lines[1].rfind(u"Wait: 0.000s\tNoteBox(\"live\", 200, 28, ", 0), 0u);
  EXPECT_NE(lines[1].find(u", 2, 0.925, 0)"), std::u16string::npos);
  manager.CloseBubbleAnnotations(-1);
}

TEST_F(RecordControlsTest, CloseWhileRecordingOpensTheSaverAndWhileIdleClosesThePane) {
  Record* pane = OpenControls();
  ASSERT_NE(pane, nullptr);
  // The button is made here with the pane's close id and given to the handler, so the handler's
  // answer can be read without the frame acting on it.
  CTN2Button close;
  ASSERT_EQ(close.Create(pane->GetMainWidget(), pane, 0, CTN3Pane::kCloseButtonId), 0);
  // The answer counts as much as the effect: kResultHandled keeps the pane open while the saver
  // asks, and the 0 at the end of the test leaves the closing to the frame.
  EXPECT_EQ(pane->OnButtonClicked(&close), kResultHandled);
  EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
  auto* saver = Find<SaverDouble>(Record::kSaverPane);
  ASSERT_NE(saver, nullptr);
  // Close passes its own button id to the saver, while Stop and Save passes 0, so the saver can
  // tell why it was opened.
  EXPECT_EQ(saver->values, (std::vector<int64_t>{CTN3Pane::kCloseButtonId}));
  saver->Close(0, 0, 0, 0);
  Press(pane, Record::kStopAndSaveId);
  saver = Find<SaverDouble>(Record::kSaverPane);
  ASSERT_NE(saver, nullptr);
  // Only the last value is compared, which holds whether the saver was made anew or an existing
  // one was refreshed.
  EXPECT_EQ(saver->values.back(), 0);
  script.StopRecording(0);
  EXPECT_EQ(pane->OnButtonClicked(&close), 0) << "the frame closes it";
}

TEST_F(RecordControlsTest, TheRecorderPassesTheStartStateItsToggleChoosesAndCancelStartsNothing) {
  struct Case {
    int button;
    bool toggle;
    int mode;
    uint32_t flags;
  };
  // The flags follow the toggle only on OK. The Cancel row has the toggle on and still expects
  // flags of 0, and button 0 stands for leaving the pane by no button.
  const Case cases[] = {
      {CTN3ControlPane::kOkId, false, kScriptRecording, Recorder::kSomeStartState},
      {CTN3ControlPane::kOkId, true, kScriptRecording, Recorder::kWholeStartState},
      {CTN3ControlPane::kCancelId, true, kScriptIdle, 0},
      {0, false, kScriptIdle, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Stops what the previous row may have started and resets the script, so that the mode and
    // flags read after a cancelled row are not left over from an accepted one.
    script.StopRecording(0);
    script.Reset();
    manager.ExecuteCommand(Record::kRecordScriptCommand, CommandParameter(), nullptr);
    auto* recorder = Find<Recorder>(Recorder::kPaneId);
    ASSERT_NE(recorder, nullptr);
    auto* toggle = dynamic_cast<CTN3ToggleControl*>(recorder->FindControl(Recorder::kStartStateToggle));
    ASSERT_NE(toggle, nullptr);
    // The second row turns the toggle on, so the third row would fail here if the state were
    // carried over to the next opening.
    EXPECT_EQ(toggle->GetState(), 0) << "off on every opening";
    toggle->SetState(c.toggle ? 1 : 0, 0);
    recorder->Accept(c.button);
    // Closing is finished at idle and the pane is then deleted. Without both, the lookup at the
    // end of the row could still find it.
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
    EXPECT_EQ(script.GetMode(), c.mode);
    EXPECT_EQ(script.GetHeader().featureFlags, c.flags);
    EXPECT_EQ(Find<Recorder>(Recorder::kPaneId), nullptr);
  }
}

// A recording whose file the disk refuses (a full temporary folder) does
// not start, leaves no file of its own in the temporary folder, and its box
// names the system's reason.
TEST_F(RecordControlsTest, ARecordingTheDiskRefusesSaysWhy) {
  script.StopRecording(0);
  script.Reset();
  // Counts by name prefix, adding 1 for each match, so other files in the folder do not matter.
  const auto TemporaryFiles = [] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(platform::PrivateTempFolder()))
      count += entry.path().filename().string().starts_with("TNmx_");
    return count;
  };
  // Taken after the earlier recording was stopped. Files already there belong to the baseline, and
  // only one left by the refused start would raise the count.
  const int kept = TemporaryFiles();
  manager.ExecuteCommand(Record::kRecordScriptCommand, CommandParameter(), nullptr);
  auto* recorder = Find<Recorder>(Recorder::kPaneId);
  ASSERT_NE(recorder, nullptr);
  const size_t before = headless.GetMessageBoxes().GetAsked().size();
  {
    // Lives for the Accept call alone, so the checks below run after it is gone.
    const CFullDisk full;
    recorder->Accept(CTN3ControlPane::kOkId);
  }
  EXPECT_EQ(script.GetMode(), kScriptIdle);
  EXPECT_EQ(TemporaryFiles(), kept);
  ASSERT_EQ(headless.GetMessageBoxes().GetAsked().size(), before + 1);
  const std::string told =
      tCString(headless.GetMessageBoxes().GetAsked().back().text.c_str()).ToNarrow();
  tCString failure;
  app.GetString(failure, CTN3UIManager::kFailureStringBase + kResultReadWriteFailed);
  // The box holds the program's own text for the result code, a newline and the system's text.
  // "File too large" is the text for EFBIG, not for ENOSPC.
  EXPECT_NE(told.find(failure.ToNarrow() + "\nFile too large"), std::string::npos) << told;
}

// A recording whose file cannot be made (its temporary folder was removed
// by another hand) does not start, and its box names the system's reason.
TEST_F(RecordControlsTest, ARecordingWhoseFileCannotBeMadeSaysWhy) {
  script.StopRecording(0);
  script.Reset();
  // The recorder is opened while the folder still exists, so only the start of the recording meets
  // the missing folder.
  manager.ExecuteCommand(Record::kRecordScriptCommand, CommandParameter(), nullptr);
  auto* recorder = Find<Recorder>(Recorder::kPaneId);
  ASSERT_NE(recorder, nullptr);
  const size_t before = headless.GetMessageBoxes().GetAsked().size();
  const std::string folder = platform::PrivateTempFolder();
  const std::string aside = folder + "-aside";
  // Renamed rather than deleted, which keeps its contents, and renamed back before the first
  // check, so that a failing assertion cannot leave the folder missing for later tests.
  std::filesystem::rename(folder, aside);
  recorder->Accept(CTN3ControlPane::kOkId);
  std::filesystem::rename(aside, folder);
  EXPECT_EQ(script.GetMode(), kScriptIdle);
  ASSERT_EQ(headless.GetMessageBoxes().GetAsked().size(), before + 1);
  const std::string told =
      tCString(headless.GetMessageBoxes().GetAsked().back().text.c_str()).ToNarrow();
  tCString failure;
  app.GetString(failure, CTN3UIManager::kFailureStringBase + kResultCreateFailed);
  // This is the system's text for ENOENT, after the program's text for a file that could not be
  // created.
  EXPECT_NE(told.find(failure.ToNarrow() + "\nNo such file or directory"), std::string::npos)
      << told;
}

// A recording whose start state cannot be written (the painting, in
// memory) names no reason left from an earlier refused write.
TEST_F(RecordControlsTest, ARecordingThatFailsOutsideItsFileNamesNoEarlierReason) {
  script.StopRecording(0);
  script.Reset();
  // The host fails with the same code a refused disk write gives, so the code alone cannot tell
  // the recorder whether a system reason applies.
  host.startupWriteAnswer = kResultReadWriteFailed;
  manager.ExecuteCommand(Record::kRecordScriptCommand, CommandParameter(), nullptr);
  auto* recorder = Find<Recorder>(Recorder::kPaneId);
  ASSERT_NE(recorder, nullptr);
  const size_t before = headless.GetMessageBoxes().GetAsked().size();
  // Plants a reason as an earlier refused write would leave it. It must be forgotten by the time
  // the box is put together.
  platform::NoteRefusedWrite(ENOSPC);
  recorder->Accept(CTN3ControlPane::kOkId);
  EXPECT_EQ(script.GetMode(), kScriptIdle);
  ASSERT_EQ(headless.GetMessageBoxes().GetAsked().size(), before + 1);
  const std::string told =
      tCString(headless.GetMessageBoxes().GetAsked().back().text.c_str()).ToNarrow();
  EXPECT_EQ(told.find("No space left on device"), std::string::npos) << told;
}

TEST_F(RecordControlsTest, TheRecorderShowsItsWholeToggleBelowItsText) {
  script.StopRecording(0);
  manager.ExecuteCommand(Record::kRecordScriptCommand, CommandParameter(), nullptr);
  auto* recorder = Find<Recorder>(Recorder::kPaneId);
  ASSERT_NE(recorder, nullptr);
  CWidget* body = recorder->GetBody();
  CWidget* text = body->FindChildById(Recorder::kExplanationId);
  CWidget* toggle = body->FindChildById(Recorder::kStartStateToggle);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(toggle, nullptr);
  // Coordinates grow downward, so the toggle's top must be at or below the text's bottom. The next
  // check keeps its lower edge inside the body.
  EXPECT_GE(toggle->GetFrame().top, text->GetFrame().bottom) << "over the text's last line";
  EXPECT_LE(toggle->GetFrame().bottom, body->GetHeight()) << "cut off by the buttons";
}

TEST_F(RecordControlsTest, TheRecorderBreaksItsTextAtTheSignAndCutsItAt500Pixels) {
  script.StopRecording(0);
  manager.ExecuteCommand(Record::kRecordScriptCommand, CommandParameter(), nullptr);
  auto* recorder = Find<Recorder>(Recorder::kPaneId);
  ASSERT_NE(recorder, nullptr);
  auto* text =
      dynamic_cast<CTxWidget*>(recorder->GetBody()->FindChildById(Recorder::kExplanationId));
  ASSERT_NE(text, nullptr);
  const std::u16string shown(text->GetText().View());
  // The sign marks a line break in the text resource, so none may be left and a newline must have
  // taken its place.
  EXPECT_EQ(shown.find(u'@'), std::u16string::npos);
  EXPECT_NE(shown.find(u'\n'), std::u16string::npos);
  const int twoLines = text->GetHeight();
  EXPECT_GT(twoLines, 0);
  // A text that needs more is cut at 500 pixels.
  std::u16string tall;
  // Eighty lines pass 500 pixels as soon as a line is taller than 6.25 pixels, so the limit is
  // reached without knowing the font's exact height.
  for (int i = 0; i < 80; ++i) tall += u"line\n";
  text->SetText(tCString(tall.c_str()), 1, 0);
  // The return value is the text's bottom edge, not its height, hence the top is added to the 500.
  EXPECT_EQ(FitTextHeight(text, Recorder::kTallestText), text->GetFrame().top + 500);
  EXPECT_EQ(text->GetHeight(), Recorder::kTallestText);
}

}  // namespace
