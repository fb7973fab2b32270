/*
 * Drives the add-preset dialog through the UI manager and checks both the dialog's state and the
 * preset files left on disk. The fixture registers the panes, sets the tools and strings,
 * initialises the preset manager and only then hands it to the UI manager. A test makes categories
 * as folders, opens the dialog, types a name and calls Confirm, then looks at whether the dialog
 * is still shown, whether a question is open and what the folders hold. Answers to a question go
 * straight into the dialog's message handler, with no button pressed. User and built-in presets
 * lie under separate roots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/library/ResourceCollection.h"
#include "content/presets/AddPresetDialog.h"
#include "content/presets/PresetManager.h"
#include "framework/base/FileRef.h"
#include "framework/base/FolderRef.h"
#include "framework/imaging/Image.h"
#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "tests/content/presets/PresetTesting.h"
#include "tests/platform/FileContent.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/KitPanes.h"
#include "ui/kit/YesNoDialog.h"
#include "ui/manager/FileChooser.h"
#include "ui/panes/ToolPresetsPane.h"

namespace {

namespace fs = std::filesystem;
using preset_test::kOilBrushCommand;
using preset_test::PresetBytes;
using preset_test::WriteBytes;

tCString Text(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

class AddPresetDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    RegisterKitPanes();
    // The tests read IsShown right after a call, so no transition may be under way then.
    manager.SetTransitionsOn(0);
    tCCmdTarget::SetBackboneTarget(&tools);
    SetString(CTN3PresetManager::kFolderString, "Tool Presets");
    SetString(CTN3PresetManager::kExtensionString, ".prs");
    SetString(static_cast<uint32_t>(CTN3AddPresetDialog::kNameRefusedString), "Not a name: <|>");
    presets.Init();
    manager.SetPresetManager(&presets);
  }
  // The question and the dialog are closed and deleted while the preset manager is still set; the
  // presets pane is released after them. The manager and the backbone then drop their pointers to
  // fixture members, which are destroyed soon after. A test may have closed either pane itself, so
  // both are looked up by id instead of through the stored pointers.
  void TearDown() override {
    // Modal panes go once closed.
    for (int id : {CTN3YesNoDialog::kPaneId, CTN3AddPresetDialog::kPaneId})
      if (CTN3Pane* open = manager.FindPane(id, nullptr, 0, nullptr)) open->Close(0, 0, 0, 0);
    manager.DeleteClosedPanes();
    if (pane) manager.ReleasePane(pane);
    manager.SetPresetManager(nullptr);
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
    // The frame empties the codec tables; the other suites of this program
    // find them as its start filled them.
    BuildCodecTables();
  }
  CTN3ResourceCollection* Oil() { return presets.GetToolPresetCollection(kOilBrushCommand, 1); }
  fs::path UserRoot() { return fs::path(Oil()->GetUserRoot()->GetPath().ToNarrow()); }
  fs::path BuiltInRoot() { return fs::path(Oil()->GetBuiltInRoot()->GetPath().ToNarrow()); }
  // The collection learns of folders by scanning, so the new one needs a Rescan. A name that
  // exists already does no harm.
  void Category(const char* name) {
    fs::create_directories(UserRoot() / name);
    Oil()->Rescan();
  }
  // A failed ASSERT here leaves only this helper, and the test body goes on. The pane has its
  // frame and is known to the manager before it opens.
  void OpenDialog() {
    dialog = new CTN3AddPresetDialog();
    ASSERT_EQ(dialog->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(dialog);
    ASSERT_EQ(dialog->Open(0, 1, 0, 0, nullptr), 0);
  }
  // The presets pane, shown, answers which category it shows.
  void OpenPane() {
    // Tests that need this pane open it before the dialog, because the dialog takes its first
    // category from what the pane shows.
    pane = new CTN3ToolPresetsPane();
    ASSERT_EQ(pane->BuildFrame(nullptr, nullptr, 0, 0), 0);
    manager.AddOpenPane(pane);
    ASSERT_EQ(pane->Open(0, 1, 0, 0, nullptr), 0);
  }
  void Type(const std::string& name) {
    dialog->FindControl(CTN3AddPresetDialog::kNameFieldId)
        ->GetTextWidget()
        ->SetText(Text(name), 1, 0);
  }
  // The control writes its value through the pointer in the payload; a last argument of 0 reads it
  // and 1 sets it. If nothing answers, the start value gives -1, which is no valid index.
  int ChosenIndex() {
    float value = -1.0f;
    dialog->FindControl(CTN3AddPresetDialog::kCategoryControlId)
        ->OnMessage(CTN3AddPresetDialog::kMessageValue, nullptr, PayloadOf(&value), 0);
    return static_cast<int>(value);
  }
  CTN3YesNoDialog* Question() {
    // The cast passes a null pointer through, so the result is null when no question is open.
    return dynamic_cast<CTN3YesNoDialog*>(
        manager.FindPane(CTN3YesNoDialog::kPaneId, nullptr, 0, nullptr));
  }
  void Answer(CTN3Pane* question, int64_t answer) {
    // This delivers the answer without closing the question pane, which is left to the test or to
    // TearDown.
    dialog->OnUIMessage(CTN3AddPresetDialog::kMessageAnswered, question, answer, 1);
  }

  preset_test::ToolsBackbone tools;
  CTN3PresetManager presets;
  CTN3AddPresetDialog* dialog = nullptr;
  CTN3ToolPresetsPane* pane = nullptr;
};

TEST_F(AddPresetDialogTest, ItOpensWithTheToolsNameAndTheCategoryThePaneShows) {
  Category("Alpha");
  Category("Beta");
  Oil()->SetCurrentCategoryName(Text("Beta"));
  OpenPane();
  OpenDialog();
  EXPECT_EQ(dialog->GetToolCommand(), kOilBrushCommand);
  EXPECT_EQ(dialog->FindControl(CTN3AddPresetDialog::kNameFieldId)->GetText().ToNarrow(),
            "Oil Brush");
  // The expected index is found by name, then serial, then position, so the test does not depend
  // on how the collection sorts its categories.
  EXPECT_EQ(ChosenIndex(),
            Oil()->IndexOfCategoryById(Oil()->FindCategoryByName(Text("Beta"))->GetSerial()));
  EXPECT_EQ(dialog->HasCustomThumbnail(), 0);
}

TEST_F(AddPresetDialogTest, WithoutACategoryOfTheShownNameTheFirstIsChosen) {
  Category("Alpha");
  Category("Beta");
  // The pane's answer matches no entry exactly: letter case counts here.
  Oil()->SetCurrentCategoryName(Text("Beta"));
  OpenPane();
  CTN3ResourceCategory* beta = Oil()->FindCategoryByName(Text("Beta"));
  ASSERT_NE(beta, nullptr);
  // The rename goes past the collection, as the test calls no Rescan after it. The current name
  // then becomes Gamma, for which there is no folder.
  fs::rename(UserRoot() / "Beta", UserRoot() / "beta");
  Oil()->SetCurrentCategoryName(Text("Gamma"));
  OpenDialog();
  EXPECT_EQ(ChosenIndex(), 0);
}

TEST_F(AddPresetDialogTest, TypedNamesAreTrimmedAndABlankNameKeepsTheDialogOpen) {
  Category("Mine");
  OpenDialog();
  const struct {
    const char* typed;
    const char* file;  // null: refused, the dialog stays
  } cases[] = {
      {" \t ", nullptr},
      {"\\/:*", nullptr},
      {"  Wet / Dry  ", nullptr},
      {"  Thick \r\n", "Thick"},
  };
  // Three names are refused for different reasons: one is only blanks, one only characters that
  // are stripped at the ends, and one still has a slash inside after trimming.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // An accepted name closes the dialog, so a row after it needs the dialog open again. The
    // accepted row is the last one now; this keeps the rows free to change places.
    if (!dialog->IsShown()) { ASSERT_EQ(dialog->Open(0, 1, 0, 0, nullptr), 0); }
    Type(c.typed);
    // Confirm returns 0 for a refused name as well, so the outcome has to be read from the dialog
    // and the folder.
    EXPECT_EQ(dialog->Confirm(), 0);
    if (c.file) {
      EXPECT_FALSE(dialog->IsShown());
      EXPECT_TRUE(fs::exists(UserRoot() / "Mine" / (std::string(c.file) + ".prs")));
    } else {
      EXPECT_TRUE(dialog->IsShown());
    }
  }
  // One file after four attempts shows that the refused names left nothing behind under another
  // name either.
  EXPECT_EQ(std::distance(fs::directory_iterator(UserRoot() / "Mine"), fs::directory_iterator()),
            1);
}

TEST_F(AddPresetDialogTest, ANameTakenAsksFirstAndTheSecondButtonKeepsTheTypedName) {
  Category("Mine");
  // The user's old preset, told apart by its tool.
  const std::string old = PresetBytes(tools.pencil);
  WriteBytes(UserRoot() / "Mine" / "Thick.prs", old);
  // The built-in preset is a pencil's too, while the dialog stores the oil brush, so any write to
  // the wrong file would change its bytes.
  WriteBytes(BuiltInRoot() / "Mine" / "Fine.prs", PresetBytes(tools.pencil));
  Oil()->Rescan();
  const struct {
    const char* typed;
    int title;
  } cases[] = {
      // The user's own preset, in other letters: the case is ignored.
      {"THICK", CTN3AddPresetDialog::kReplaceOwnTitle},
      // Only a built-in preset has the name.
      {"Fine", CTN3AddPresetDialog::kHideBuiltInTitle},
  };
  OpenDialog();
  // Both rows answer No, so each starts with the dialog still open and the folders as they were.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.typed);
    ASSERT_EQ(dialog->Confirm(), 0);
    CTN3YesNoDialog* question = Question();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetQuestionId(), c.title);
    EXPECT_TRUE(dialog->IsShown());
    // The file waits in the dialog while the question is open, and only the answer decides whether
    // it is written.
    ASSERT_NE(dialog->GetPendingFile(), nullptr);
    // No: the dialog stays with the name typed and forgets the file.
    Answer(question, 0);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetPendingFile(), nullptr);
    EXPECT_EQ(dialog->FindControl(CTN3AddPresetDialog::kNameFieldId)->GetText().ToNarrow(),
              c.typed);
    // Closed by hand so that the next row finds its own question and not this one.
    question->Close(0, 0, 0, 0);
  }
  EXPECT_EQ(FileContent((UserRoot() / "Mine" / "Thick.prs").string()), old);
  // Yes to the built-in name: the user's preset goes beside it.
  Type("Fine");
  ASSERT_EQ(dialog->Confirm(), 0);
  Answer(Question(), 1);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_TRUE(fs::exists(UserRoot() / "Mine" / "Fine.prs"));
  EXPECT_EQ(FileContent((BuiltInRoot() / "Mine" / "Fine.prs").string()), PresetBytes(tools.pencil));
}

TEST_F(AddPresetDialogTest, AnAnswerToAQuestionOfAnOlderListOrAClosedDialogIsDropped) {
  Category("Mine");
  // The user's old preset, told apart by its tool.
  const std::string old = PresetBytes(tools.pencil);
  WriteBytes(UserRoot() / "Mine" / "Thick.prs", old);
  Oil()->Rescan();
  OpenDialog();
  Type("Thick");
  ASSERT_EQ(dialog->Confirm(), 0);
  CTN3YesNoDialog* question = Question();
  ASSERT_NE(question, nullptr);
  // A category made meanwhile refills the list.
  Category("Other");
  // The refill makes the question outdated. The Yes that follows must neither write the file nor
  // close the dialog.
  dialog->FillCategoryList(-1, 0);
  Answer(question, 1);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(FileContent((UserRoot() / "Mine" / "Thick.prs").string()), old);
  // Asked again, and the dialog closed before the answer came.
  ASSERT_EQ(dialog->Confirm(), 0);
  question = Question();
  // The dialog is still called after this, which works because the fixture deletes closed panes
  // only in TearDown.
  dialog->Close(0, 0, 0, 0);
  Answer(question, 1);
  EXPECT_EQ(FileContent((UserRoot() / "Mine" / "Thick.prs").string()), old);
}

TEST_F(AddPresetDialogTest, TheShownPaneListsTheNewPresetInTheCategoryItWentInto) {
  Category("Alpha");
  Category("Beta");
  Oil()->SetCurrentCategoryName(Text("Alpha"));
  OpenPane();
  ASSERT_EQ(pane->GetPresetCount(), 0);
  OpenDialog();
  // Control values travel as floats through a pointer, so the index is converted and kept in a
  // variable that can be pointed to.
  float beta = static_cast<float>(
      Oil()->IndexOfCategoryById(Oil()->FindCategoryByName(Text("Beta"))->GetSerial()));
  dialog->FindControl(CTN3AddPresetDialog::kCategoryControlId)
      ->OnMessage(CTN3AddPresetDialog::kMessageValue, nullptr, PayloadOf(&beta), 1);
  Type("Thick");
  ASSERT_EQ(dialog->Confirm(), 0);
  EXPECT_FALSE(dialog->IsShown());
  // The pane showed Alpha until now; storing into Beta has to move both the pane and the
  // collection's current name there.
  EXPECT_EQ(pane->GetCurrentCategory(), Oil()->FindCategoryByName(Text("Beta"))->GetSerial());
  ASSERT_EQ(pane->GetPresetCount(), 1);
  EXPECT_EQ(pane->GetPreset(0)->GetName().ToNarrow(), "Thick");
  EXPECT_EQ(Oil()->GetCurrentCategoryName().ToNarrow(), "Beta");
}

// Cancels every file dialog.
class CancellingChooser : public CTN3FileChooser {
 public:
  // The kind is noted before the cancel, so a test can tell a cancelled dialog from one that was
  // not opened.
  int ChooseFile(SChooseFileRequest& request) override {
    kinds.push_back(request.kind);
    return kResultHandled;
  }
  std::vector<uint32_t> kinds;
};

TEST_F(AddPresetDialogTest, OnlyAPictureOfTheUsersOwnGoesWithThePreset) {
  Category("Mine");
  CancellingChooser chooser;
  // The chooser lives on the stack of this test, so the manager is given null again at the end.
  manager.SetFileChooser(&chooser);
  int made = 0;
  // Counts how often a picture is made of the tool, which should happen only for a preset stored
  // without one of the user's.
  presets.SetThumbnailMaker([&made] {
    ++made;
    return std::make_unique<CImage>(6, 3);
  });
  OpenDialog();
  // A cancelled file dialog changes nothing and tells nothing.
  EXPECT_EQ(dialog->SetThumbnail(nullptr, 0), 0);
  EXPECT_EQ(chooser.kinds, std::vector<uint32_t>{CTN3AddPresetDialog::kThumbnailKind});
  EXPECT_EQ(dialog->HasCustomThumbnail(), 0);
  EXPECT_TRUE(headless.GetMessageBoxes().GetAsked().empty());
  // A picture, then the tool's icon again from the menu.
  CImage picture(40, 20);
  EXPECT_EQ(dialog->SetThumbnail(&picture, 0), 0);
  EXPECT_EQ(dialog->HasCustomThumbnail(), 1);
  // A menu choice carries the menu's id in the sender argument. It is a number cast to a pointer,
  // with no object behind it, and must not be followed.
  dialog->OnUIMessage(
      CTN3AddPresetDialog::kMessageMenuChoice,
      reinterpret_cast<tCCmdTarget*>(static_cast<intptr_t>(CTN3AddPresetDialog::kThumbnailMenuId)),
      CTN3AddPresetDialog::kUseIconEntry, 1);
  EXPECT_EQ(dialog->HasCustomThumbnail(), 0);
  Type("Plain");
  ASSERT_EQ(dialog->Confirm(), 0);
  EXPECT_EQ(made, 1);
  // With a picture of the user's, the preset keeps it at the button's size.
  ASSERT_EQ(dialog->Open(0, 1, 0, 0, nullptr), 0);
  EXPECT_EQ(dialog->SetThumbnail(&picture, 0), 0);
  Type("Pictured");
  ASSERT_EQ(dialog->Confirm(), 0);
  // Still 1 from the preset named Plain: the user's picture kept the maker from being called
  // again.
  EXPECT_EQ(made, 1);
  CTN3ToolPreset read;
  const tCFRef file(Text((UserRoot() / "Mine" / "Pictured.prs").string()));
  ASSERT_EQ(read.Read(&file, 1), 0);
  ASSERT_NE(read.GetThumbnail(), nullptr);
  // The picture was 40 wide. The expected width is taken from the button itself, so the test holds
  // when the layout changes.
  EXPECT_EQ(read.GetThumbnail()->GetWidth(),
            dialog->FindControl(CTN3AddPresetDialog::kThumbnailButtonId)->GetWidget()->GetWidth());
  manager.SetFileChooser(nullptr);
}

}  // namespace

