/*
 * Opens the pane that ends a recording and checks how it gathers a name, an author, a comment and
 * a preview, and what saving, going on and discarding do to the recording. Nobody answers the
 * dialogs: Reply, Answer and Drop send the saver the messages a prompt, a question or a drop would
 * send, and a scripted chooser gives out file paths in turn. OpenSaver pauses the fixture's script
 * before it opens the pane. The texts gather in the pane first and are handed to the script's
 * header on OK or when the recording goes on.
 */
#include <deque>
#include <filesystem>

#include "content/drop/DropManager.h"
#include "content/drop/DropManagerEvent.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImageExport.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "tests/ui/script/SpotlightTesting.h"
#include "ui/kit/MLStringPrompt.h"
#include "ui/kit/StringPrompt.h"
#include "ui/kit/YesNoDialog.h"
#include "ui/manager/FileChooser.h"
#include "ui/script/RecordControls.h"
#include "ui/script/ScriptSaver.h"

namespace {

// Answers each file request with the next scripted path; an empty path
// is a cancelled dialog.
class ScriptedChooser : public CTN3FileChooser {
 public:
  int ChooseFile(SChooseFileRequest& request) override {
    // The kind is noted before the answer is looked at, so a cancelled request counts as asked
    // too.
    asked.push_back(request.kind);
    // The queue is tested for being empty first because front() needs an element. With no answers
    // left each request is a cancel; an empty path is used up as one cancel, and the next request
    // goes on with the answer after it.
    if (answers.empty() || answers.front().empty()) {
      if (!answers.empty()) answers.pop_front();
      return kResultHandled;
    }
    *request.file = tCFRef(Wide(answers.front()));
    answers.pop_front();
    return 0;
  }
  std::deque<std::string> answers;
  std::vector<uint32_t> asked;
};

class ScriptSaverTest : public SpotlightTest {
 protected:
  using Saver = CTN3ScriptSaver;
  using Record = CTN3ScriptRecordControls;

  void SetUp() override {
    SpotlightTest::SetUp();
    manager.SetFileChooser(&chooser);
    manager.SetDropManager(&drops);
  }
  void TearDown() override {
    // The manager was given the addresses of two members of this fixture, so both are taken out
    // again while the manager is still in use, before the base class tears down.
    manager.SetDropManager(nullptr);
    manager.SetFileChooser(nullptr);
    SpotlightTest::TearDown();
  }
  Saver* OpenSaver(int64_t value = 0) {
    // The saver works on a paused recording: when the user stays in the pane, the mode is still
    // the paused one.
    script.SetPaused(1);
    CTN3Pane* pane = manager.FindPane(Saver::kPaneId, nullptr, 1, nullptr);
    // Open answers 0 on success; any other result gives the test a null saver.
    if (!pane || pane->Open(0, 0, value, 0, nullptr)) return nullptr;
    return dynamic_cast<Saver*>(pane);
  }
  // The prompt's reply as the user's OK sends it.
  void Reply(Saver* saver, int field, const std::u16string& text) {
    CTN3StringPromptSetup setup;
    CTN3StringPromptCustomData entry;
    // The message sent below carries only the prompt and the text. This entry in the prompt's
    // custom data is what links the reply to its field.
    entry.key = Saver::kFieldKey;
    entry.value = field;
    setup.customData.Add(entry);
    // The comment has a multi-line prompt, the name and the author a single-line one. The command
    // here and the pane id below must be chosen by the same test, or the prompt is not found.
    const uint32_t command =
        field == Saver::kCommentText ? Saver::kMultiLinePromptCommand : Saver::kStringPromptCommand;
    ASSERT_EQ(manager.ExecuteCommand(command, CommandParameter::Record(&setup), saver), 0);
    auto* prompt = dynamic_cast<CTN3Pane*>(manager.FindPane(
        field == Saver::kCommentText ? CMLStringPrompt::kPaneId : CStringPrompt::kPaneId, nullptr, 0, nullptr));
    ASSERT_NE(prompt, nullptr);
    // The text goes by address, so it has to live until OnMessage returns. The prompt is closed
    // only afterwards, because the message names it as its sender.
    tCString reply(text.c_str());
    saver->OnMessage(Saver::kMessagePromptReply, prompt, PayloadOf(&reply), 1);
    prompt->Close(0, 0, 0, 0);
  }
  std::u16string Text(Saver* saver, int id) {
    auto* text = dynamic_cast<CTxWidget*>(saver->GetBody()->FindChildById(id));
    return text ? std::u16string(text->GetText().View()) : u"(none)";
  }
  std::string Picture(const std::string& name, uint32_t colour, int width = 40, int height = 30) {
    CImage image(width, height);
    // The whole picture has one flat colour, so after any scaling the single pixel that
    // PreviewPixel reads, at column 10 of row 10, tells which picture is shown.
    CImNav(&image).Fill(colour);
    const std::string path = scratch.Path(name);
    const tCFRef file(Wide(path));
    EXPECT_EQ(SaveImageToFile(&file, &image, FindFileTypeForWriting(tCString(u"png")),
                              ImageSaveOptions{}),
              0);
    return path;
  }
  uint32_t PreviewPixel(Saver* saver) {
    auto* preview = dynamic_cast<CImWidget*>(saver->GetBody()->FindChildById(Saver::kPreviewId));
    return CImNav(preview->GetImage()).GetRow(10)[10];
  }
  void Drop(Saver* saver, int widgetId, const std::vector<std::string>& paths,
            CTN3DropManagerEvent& event, tCArray<tCFRef>& files) {
    // The caller owns the event and the array: the event keeps a pointer to the array, and the
    // test reads the event's taker after the message.
    for (const std::string& path : paths) files.Add(tCFRef(Wide(path)));
    event.files = &files;
    event.widget = saver->GetBody()->FindChildById(widgetId);
    saver->OnMessage(Saver::kMessageFilesDropped, nullptr, PayloadOf(&event), 1);
  }
  // The answer of the question the saver asked, as its dialog sends it.
  void Answer(Saver* saver, int answer) {
    CTN3Pane* dialog = manager.FindPane(124800, nullptr, 0, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The manager finds the dialog by its pane id alone, so the question id is checked before the
    // answer is sent.
    EXPECT_EQ(dialog->GetQuestionId(), Saver::kDiscardQuestion);
    saver->OnMessage(Saver::kMessageQuestionAnswered, dialog, answer, 1);
    dialog->Close(0, 0, 0, 0);
  }

  ScriptedChooser chooser;
  CTN3DropManager drops;
  // Each registration pairs a pane id with the function that constructs that pane. The tests ask
  // the manager for the saver, the question and the prompts by these ids.
  CTN3PaneClassRegistration saverPane{Saver::kPaneId, ConstructPane<Saver>};
  CTN3PaneClassRegistration recordPane{Record::kPaneId, ConstructPane<Record>};
  CTN3PaneClassRegistration question{CTN3YesNoDialog::kPaneId, ConstructPane<CTN3YesNoDialog>};
  CTN3PaneClassRegistration prompt{CStringPrompt::kPaneId, ConstructPane<CStringPrompt>};
  CTN3PaneClassRegistration longPrompt{CMLStringPrompt::kPaneId, ConstructPane<CMLStringPrompt>};
};

TEST_F(ScriptSaverTest, EmptyFieldsHandNothingOverAndTheScriptIsSavedWithWhatTheManagerHeld) {
  // Set before the pane opens. The pane still starts with an empty name field and shows the text
  // for no name, and saving from that empty field must not wipe out the name the manager holds.
  script.SetScriptName(u"kept");
  Saver* saver = OpenSaver();
  ASSERT_NE(saver, nullptr);
  EXPECT_EQ(Text(saver, Saver::kNameLabel), String(Saver::kNoNameString));
  EXPECT_EQ(Text(saver, Saver::kAuthorLabel), String(Saver::kNoAuthorString));
  // The saver is a drop target only while it is open; the count has to be back at 0 after the
  // save, or a target would outlive its pane.
  EXPECT_EQ(drops.GetTargetCount(), 1);
  const std::string path = scratch.Path("saved.txt");
  chooser.answers = {path};
  EXPECT_EQ(saver->Accept(CTN3ControlPane::kOkId), 0);
  EXPECT_EQ(chooser.asked, (std::vector<uint32_t>{Saver::kScriptFileKind}));
  EXPECT_EQ(script.GetMode(), kScriptIdle);
  EXPECT_EQ(drops.GetTargetCount(), 0);
  EXPECT_EQ(std::u16string(script.GetHeader().scriptName.View()), u"kept");
}

// A save the disk refuses says why and keeps the pane, which the next OK
// saves from once the place is right.
TEST_F(ScriptSaverTest, ARefusedSaveSaysWhyAndTheNextOkSavesIt) {
  Saver* saver = OpenSaver();
  ASSERT_NE(saver, nullptr);
  // Counted first, so the checks below see only the boxes this test adds: one for the refused save
  // and none for the good one.
  const size_t before = headless.GetMessageBoxes().GetAsked().size();
  const std::string good = scratch.Path("saved.txt");
  // The folder of the first path does not exist, so the write fails there. The second OK asks for
  // a file again and gets the second path.
  chooser.answers = {scratch.Path("no such folder/saved.txt"), good};
  EXPECT_NE(saver->Accept(CTN3ControlPane::kOkId), 0);
  EXPECT_EQ(Find<Saver>(Saver::kPaneId), saver);
  ASSERT_EQ(headless.GetMessageBoxes().GetAsked().size(), before + 1);
  const std::string told =
      tCString(headless.GetMessageBoxes().GetAsked().back().text.c_str()).ToNarrow();
  EXPECT_NE(told.find("\nNo such file or directory"), std::string::npos) << told;
  EXPECT_EQ(saver->Accept(CTN3ControlPane::kOkId), 0);
  EXPECT_TRUE(std::filesystem::exists(good));
  EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), before + 1);
}

TEST_F(ScriptSaverTest, TheFieldsFollowTheirPromptsAndAClearedNameIsNotHandedOver) {
  Saver* saver = OpenSaver();
  ASSERT_NE(saver, nullptr);
  Reply(saver, Saver::kNameLabel, u"Sunset");
  EXPECT_EQ(Text(saver, Saver::kNameLabel), u"Sunset");
  Reply(saver, Saver::kNameLabel, u"");
  EXPECT_EQ(Text(saver, Saver::kNameLabel), String(Saver::kNoNameString));
  Reply(saver, Saver::kAuthorLabel, u"Ann");
  EXPECT_EQ(Text(saver, Saver::kAuthorLabel), String(Saver::kAuthorString, 0) + u"Ann");
  // One character over the limit: the 251st is dropped and the rest is kept, rather than the whole
  // reply being refused.
  Reply(saver, Saver::kCommentText, std::u16string(251, u'x'));
  EXPECT_EQ(saver->GetComment().GetLength(), 250);
  // A cancelled save dialog keeps the pane, the texts and the recording.
  chooser.answers = {""};
  EXPECT_EQ(saver->Accept(CTN3ControlPane::kOkId), 0);
  EXPECT_EQ(Find<Saver>(Saver::kPaneId), saver);
  EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
  // The cleared name never reached the header, while the author was handed over by the OK even
  // though the file dialog after it was cancelled.
  EXPECT_TRUE(script.GetHeader().scriptName.IsEmpty());
  EXPECT_EQ(std::u16string(script.GetHeader().authorName.View()), u"Ann");
}

// A click edits the preview, the name, the author and the comment: the
// press reaches each field's button, which hears the click only when the
// field itself and every widget above it in the pane take the left button.
TEST_F(ScriptSaverTest, EveryFieldTakesThePressOfTheClickThatEditsIt) {
  Saver* saver = OpenSaver();
  ASSERT_NE(saver, nullptr);
  for (const int id :
       {Saver::kPreviewId, Saver::kNameLabel, Saver::kAuthorLabel, Saver::kCommentArea}) {
    SCOPED_TRACE(id);
    CWidget* field = saver->GetBody()->FindChildById(id);
    ASSERT_NE(field, nullptr);
    EXPECT_NE(field->GetHandler(kCallbackLeftDown), nullptr);
    // The walk begins at the field itself and ends below the body, whose own mask is not looked
    // at.
    for (CWidget* widget = field; widget && widget != saver->GetBody();
         widget = widget->GetParent())
      EXPECT_NE(widget->GetEventMask() & kEventLeftButton, 0u) << "widget " << widget->GetId();
  }
}

TEST_F(ScriptSaverTest, AnEmptyCommentIs30PixelsHighAndALongOneAt500) {
  Saver* saver = OpenSaver();
  ASSERT_NE(saver, nullptr);
  CWidget* area = saver->GetBody()->FindChildById(Saver::kCommentArea);
  CWidget* text = saver->GetBody()->FindChildById(Saver::kCommentText);
  Reply(saver, Saver::kCommentText, u"");
  // The area keeps this height while its text is hidden, and it is the area, not the text, that
  // takes the click that edits the comment.
  EXPECT_EQ(area->GetHeight(), Saver::kEmptyCommentHeight);
  EXPECT_FALSE(text->IsVisible());
  std::u16string tall;
  for (int i = 0; i < 60; ++i) tall += u"line\n";
  // 60 lines of 5 characters make 300, cut here to the 250 a comment can hold. That leaves 50
  // lines, still taller than the text may become, so the height below is the limit.
  Reply(saver, Saver::kCommentText, tall.substr(0, 250));
  EXPECT_EQ(text->GetHeight(), Saver::kTallestComment);
  EXPECT_EQ(area->GetHeight(), text->GetFrame().bottom + Saver::kCommentMargin);
}

TEST_F(ScriptSaverTest, TheFirstDroppedPictureIsThePreviewAndADropOnALabelIsOnlyClaimed) {
  Saver* saver = OpenSaver();
  ASSERT_NE(saver, nullptr);
  const std::string red = Picture("red.png", 0xFFFF0000u);
  const std::string blue = Picture("blue.png", 0xFF0000FFu);
  {
    CTN3DropManagerEvent event;
    tCArray<tCFRef> files;
    // Both files come in one drop, and their order in the array decides: red is first.
    Drop(saver, Saver::kPreviewId, {red, blue}, event, files);
    EXPECT_EQ(event.taker, saver);
  }
  EXPECT_TRUE(saver->HasPreview());
  EXPECT_EQ(PreviewPixel(saver), 0xFFFF0000u);
  {
    // A fresh event, so that the taker set by the drop before cannot satisfy the check.
    CTN3DropManagerEvent event;
    tCArray<tCFRef> files;
    Drop(saver, Saver::kNameLabel, {blue}, event, files);
    EXPECT_EQ(event.taker, saver);
  }
  EXPECT_EQ(PreviewPixel(saver), 0xFFFF0000u);
  // A picture too large or that does not decode keeps the preview, told once.
  const std::string large = Picture("large.png", 0xFF00FF00u, 8193, 2);
  const std::string broken = scratch.Path("broken.png");
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the drop reads it.
  std::ofstream(broken) << "not a picture";
  // Two different refusals: the first file is a proper picture that is 8193 pixels wide, the
  // second has nothing of a picture but its extension. Each must add exactly one message box.
  for (const std::string& path : {large, broken}) {
    const size_t told = headless.GetMessageBoxes().GetAsked().size();
    CTN3DropManagerEvent event;
    tCArray<tCFRef> files;
    Drop(saver, Saver::kPreviewId, {path}, event, files);
    EXPECT_EQ(headless.GetMessageBoxes().GetAsked().size(), told + 1);
    EXPECT_EQ(PreviewPixel(saver), 0xFFFF0000u);
  }
  // A cancelled choice keeps it too.
  chooser.answers = {""};
  // A click on the preview asks the chooser for a picture, and the empty answer cancels it.
  saver->OnControlClicked(saver->FindControl(Saver::kPreviewId), 0);
  EXPECT_EQ(PreviewPixel(saver), 0xFFFF0000u);
}

TEST_F(ScriptSaverTest, TheCloseQuestionResumesDiscardsOrStays) {
  struct Case {
    int answer;
    int mode;
    bool saverOpen;
    bool fileKept;
  };
  // Discarding comes last because it removes the recording file and leaves the script idle; the
  // two answers before it keep a recording for the next round to open the saver on. The 2 is
  // neither of the named answers and stands for staying in the pane.
  const Case cases[] = {
      {Saver::kGoOnRecording, kScriptRecording, false, true},
      {2, kScriptRecordingPaused, true, true},
      {Saver::kDiscardRecording, kScriptIdle, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Saver* saver = OpenSaver(Saver::kFromCloseControl);
    ASSERT_NE(saver, nullptr);
    // Cancel decides nothing yet. It asks the question and returns 0; the mode, the pane and the
    // file depend on the answer sent next.
    EXPECT_EQ(saver->Accept(CTN3ControlPane::kCancelId), 0);
    Answer(saver, c.answer);
    EXPECT_EQ(script.GetMode(), c.mode);
    EXPECT_EQ(Find<Saver>(Saver::kPaneId) != nullptr, c.saverOpen);
    EXPECT_EQ(std::ifstream(recordingPath).good(), c.fileKept);
    // Staying is the one answer that leaves the pane open, so it is closed by hand before the next
    // round opens it anew.
    if (c.saverOpen) saver->Close(0, 0, 0, 0);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
  }
}

// Going on recording keeps the texts given, so the save that ends the
// recording later offers the script's name, as a named painting's does.
TEST_F(ScriptSaverTest, GoingOnRecordingKeepsTheTextsGiven) {
  Saver* saver = OpenSaver();
  ASSERT_NE(saver, nullptr);
  Reply(saver, Saver::kNameLabel, u"Lighthouse");
  Reply(saver, Saver::kAuthorLabel, u"Ann");
  // The saver was opened without kFromCloseControl this time, and Cancel asks the same question.
  EXPECT_EQ(saver->Accept(CTN3ControlPane::kCancelId), 0);
  Answer(saver, Saver::kGoOnRecording);
  EXPECT_EQ(script.GetMode(), kScriptRecording);
  EXPECT_EQ(std::u16string(script.GetHeader().scriptName.View()), u"Lighthouse");
  EXPECT_EQ(std::u16string(script.GetHeader().authorName.View()), u"Ann");
  EXPECT_TRUE(script.GetHeader().comment.IsEmpty());
}

TEST_F(ScriptSaverTest, TheSavedScriptCarriesTheAuthorDataAndThePreview) {
  // The fixture's recording is ended and a new header is written with 21 as its feature flags, a
  // value the test can look for again in the saved file.
  script.StopRecording(0);
  script.Reset();
  ASSERT_EQ(script.WriteScriptHeader(21), 0);
  Saver* saver = OpenSaver();
  ASSERT_NE(saver, nullptr);
  Reply(saver, Saver::kNameLabel, u"Sunset");
  Reply(saver, Saver::kAuthorLabel, u"Ann");
  Reply(saver, Saver::kCommentText, u"Two strokes");
  CTN3DropManagerEvent event;
  tCArray<tCFRef> files;
  Drop(saver, Saver::kPreviewId, {Picture("red.png", 0xFFFF0000u)}, event, files);
  const std::string path = scratch.Path("saved.txt");
  chooser.answers = {path};
  ASSERT_EQ(saver->Accept(CTN3ControlPane::kOkId), 0);
  EXPECT_EQ(Find<Saver>(Saver::kPaneId), nullptr);
  // A second manager reads the file back, so the texts must come from the disk and not from the
  // header that script still holds.
  CScriptManager reader;
  const tCFRef file(Wide(path));
  ASSERT_EQ(reader.OpenScriptForPlayback(&file), 0);
  EXPECT_EQ(std::u16string(reader.GetHeader().scriptName.View()), u"Sunset");
  EXPECT_EQ(std::u16string(reader.GetHeader().authorName.View()), u"Ann");
  EXPECT_EQ(std::u16string(reader.GetHeader().comment.View()), u"Two strokes");
  ASSERT_NE(reader.GetHeader().previewImage, nullptr);
  // The dropped picture is 40 pixels wide, so 300 shows that the preview is saved scaled and not
  // at the picture's own size.
  EXPECT_EQ(reader.GetHeader().previewImage->GetWidth(), 300);
  EXPECT_EQ(reader.GetHeader().featureFlags, 21u);
  reader.Reset();
}

}  // namespace
