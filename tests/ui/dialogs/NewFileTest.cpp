/*
 * Drives the new painting dialog through its command, fields, image menu and keys, and checks what
 * reaches the backbone. The fixture lends the manager a file chooser and a script system whose
 * answers the tests set beforehand. The painting's description, the script mode and the chooser's
 * path must therefore be in place before the step that reads them. Enter sends the description of
 * a new painting, with the path of a chosen image; Esc sends none and puts the modified flag back.
 */
#include "ui/dialogs/NewFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/widgets/Widget.h"
#include "tests/ui/dialogs/DialogPaneTesting.h"
#include "ui/kit/MenuInfo.h"
#include "ui/manager/FileChooser.h"

namespace {

constexpr uint32_t kFileNew = 0xB2DFA042u;
using Dialog = CTN3NewFile;

// Gives the file it was set, or cancels without one.
class OneFileChooser : public CTN3FileChooser {
 public:
  // The kind is noted before the path is looked at, so a cancelled request is counted too. Here 2
  // is the answer for a cancel and 0 the one for a chosen file.
  int ChooseFile(SChooseFileRequest& request) override {
    kinds.push_back(request.kind);
    if (path.empty()) return 2;
    *request.file = tCFRef(tCString(path.c_str()));
    return 0;
  }
  std::u16string path;
  std::vector<uint32_t> kinds;
};

class NewFileTest : public DialogPaneTest {
 protected:
  void SetUp() override {
    DialogPaneTest::SetUp();
    manager.SetFileChooser(&chooser);
    manager.SetScriptControl(&script);
  }
  void TearDown() override {
    // The manager belongs to the base class and outlives the chooser and the script, which are
    // members of this one, so it must let go of both first.
    manager.SetFileChooser(nullptr);
    manager.SetScriptControl(nullptr);
    DialogPaneTest::TearDown();
  }
  // Answers null when the command did not open the dialog, which the script tests rely on.
  Dialog* OpenNew() {
    manager.ExecuteCommand(kFileNew, CommandParameter(), nullptr);
    return Find<Dialog>(Dialog::kPaneId);
  }
  // A PNG of the size, written for the test.
  std::u16string WriteImage(int width, int height) {
    CImage image(width, height);
    EXPECT_TRUE(image.HasPixels());
    tCMemFile encoded;
    EXPECT_EQ(SaveImageToStream(&encoded, &image, tCString(u"PNG"), ImageSaveOptions()), 0);
    // The name is the same on each call, so a second image in one test takes the place of the
    // first on disk.
    const std::string path = scratch.WriteFile(
        "images/tall.png", std::string(reinterpret_cast<const char*>(encoded.GetData()),
                                       static_cast<size_t>(encoded.GetLength())));
    // Each byte becomes one UTF-16 unit, which fits a path of plain ASCII characters.
    return std::u16string(path.begin(), path.end());
  }
  // Null means that the dialog has no such widget, which is different from having it hidden.
  static CWidget* Widget(Dialog* dialog, int id) { return dialog->GetWidget()->FindChildById(id); }

  OneFileChooser chooser;
  ModeScript script;
  CTN3PaneClassRegistration newFile{Dialog::kPaneId, ConstructPane<Dialog>};
};

TEST_F(NewFileTest, FileNewWhileAScriptRecordsOrPlaysOnlyShowsTheNotice) {
  // The modes left out, 0 and 5, are those in which the dialog does open; the next test covers
  // them.
  for (int mode : {1, 2, 3, 4, 6, 7, 8}) {
    script.mode = mode;
    manager.questions.clear();
    EXPECT_EQ(OpenNew(), nullptr) << "mode " << mode;
    // The questions are cleared on each pass, so a count of one means one notice for this mode.
    EXPECT_EQ(manager.questions.size(), 1u) << "mode " << mode;
  }
}

// A run that came to its end, or was stopped, stays open for playback
// but paints no more: a new painting may be started after it as when idle.
TEST_F(NewFileTest, FileNewAfterAScriptRanToItsEndOrWasStoppedOpensTheDialog) {
  for (int mode : {0, 5}) {
    script.mode = mode;
    manager.questions.clear();
    Dialog* dialog = OpenNew();
    ASSERT_NE(dialog, nullptr) << "mode " << mode;
    EXPECT_TRUE(manager.questions.empty()) << "mode " << mode;
    // Esc closes the dialog, so the next mode starts without one open.
    PressAtPane(dialog, kEscape);
  }
}

TEST_F(NewFileTest, OpensWithThePaintingsSizeAndNothingOfAnExistingPainting) {
  // The description is set before the command runs because the dialog takes its first values from
  // it.
  Paint(1000, 500, 300.0f, 3);
  Dialog* dialog = OpenNew();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_EQ(dialog->GetNewSize(), tCPoint(1000, 500));
  EXPECT_EQ(dialog->GetResolution(), 300.0f);
  EXPECT_EQ(dialog->GetPrintUnit(), 3);
  EXPECT_EQ(dialog->KeepsProportions(), 0);
  // The proportions toggle and the crop area do not exist in this dialog, while the percentage
  // fields below exist but stay hidden.
  EXPECT_EQ(Widget(dialog, Dialog::kKeepProportionsToggle), nullptr);
  EXPECT_EQ(Widget(dialog, Dialog::kCropArea), nullptr);
  EXPECT_FALSE(dialog->GetPreviewContainer()->IsVisible());
  for (int id : {Dialog::kWidthPercentField, Dialog::kHeightPercentField,
                 Dialog::kUnitWidthPercentField, Dialog::kUnitHeightPercentField})
    EXPECT_FALSE(Widget(dialog, id)->IsVisible()) << id;
  // With linked sides, 600 instead of 1000 would turn the height of 500 into 300.
  TypeInto(dialog, Dialog::kWidthField, u"600");
  EXPECT_EQ(dialog->GetNewSize(), tCPoint(600, 500)) << "the sides are not linked";
  // Tab from the height goes to the resolution, past the hidden percentage.
  Text(dialog, Dialog::kHeightField)->TakeFocus(1);
  Press(dialog, kTab);
  EXPECT_EQ(FocusedField(dialog), Dialog::kResolutionField);
}

TEST_F(NewFileTest, OkSendsTheNewPaintingsDescription) {
  Dialog* dialog = OpenNew();
  ASSERT_NE(dialog, nullptr);
  TypeInto(dialog, Dialog::kWidthField, u"1200");
  TypeInto(dialog, Dialog::kHeightField, u"800");
  TypeInto(dialog, Dialog::kResolutionField, u"300");
  // The Enter that ends each typed value went to its field and did not close the dialog. This one
  // goes to the pane itself and acts as OK.
  PressAtPane(dialog, kEnter);
  EXPECT_EQ(Find<Dialog>(Dialog::kPaneId), nullptr);
  ASSERT_EQ(backbone.newPaintings.size(), 1u);
  const CProjectInfo& made = backbone.newPaintings[0];
  EXPECT_EQ(made.width, 1200);
  EXPECT_EQ(made.height, 800);
  EXPECT_EQ(made.resolution, 300.0f);
  EXPECT_EQ(made.canvasInfo, nullptr);
  EXPECT_TRUE(made.tracingPath.IsEmpty());
}

TEST_F(NewFileTest, AnImageTooTallGivesTheLargestSizeAndTravelsWithThePainting) {
  // The height lies above the 32000 that the size button gives below, and the width lies under its
  // 50.
  chooser.path = WriteImage(20, 40000);
  Dialog* dialog = OpenNew();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->OnMenuChoice(Dialog::kImageMenu, Dialog::kChooseImageItem), 2);
  EXPECT_EQ(chooser.kinds, std::vector<uint32_t>{Dialog::kImageKind});
  EXPECT_EQ(dialog->GetImageSize(), tCPoint(20, 40000));
  EXPECT_FALSE(Widget(dialog, Dialog::kNoImageNote)->IsVisible());
  CTN2Control* sizeButton = dialog->FindControl(Dialog::kTracingSizeButton);
  ASSERT_NE(sizeButton, nullptr);
  EXPECT_EQ(sizeButton->IsActive(), 1);
  // The click is sent to the pane as a message with the button as its sender, the way the other
  // tests click as well.
  dialog->OnMessage(CTN3Pane::kMessageControlClick, sizeButton, 0, 1);
  // The height comes down from 40000 to 32000 and the width comes up from 20 to 50, so the image's
  // proportion of 1 to 2000 is not kept.
  EXPECT_EQ(dialog->GetNewSize(), tCPoint(50, 32000));
  PressAtPane(dialog, kEnter);
  ASSERT_EQ(backbone.newPaintings.size(), 1u);
  // The new painting is given the path of the image, not its pixels.
  EXPECT_EQ(std::u16string(backbone.newPaintings[0].tracingPath.View()), chooser.path);
}

TEST_F(NewFileTest, WithoutAnImageItsButtonAndClearItemAreDisabledAndTheNoteShows) {
  Dialog* dialog = OpenNew();
  ASSERT_NE(dialog, nullptr);
  // Asks with a new request and an empty list each time, so the answer shows the dialog's state at
  // that moment.
  const auto disabledItems = [dialog] {
    CTN3MenuInfo request;
    tCArray<int> disabled;
    dialog->FillImageMenu(request, disabled);
    EXPECT_EQ(request.descriptionId, Dialog::kImageMenu);
    std::vector<int> items;
    for (int i = 0; i < disabled.GetCount(); ++i) items.push_back(disabled[i]);
    return items;
  };
  EXPECT_EQ(dialog->FindControl(Dialog::kTracingSizeButton)->IsActive(), 0);
  EXPECT_TRUE(Widget(dialog, Dialog::kNoImageNote)->IsVisible());
  EXPECT_EQ(disabledItems(), std::vector<int>{Dialog::kClearImageItem});
  // The message reaches the pane although the button is disabled, so this checks that the handler
  // itself leaves the size alone without an image.
  dialog->OnMessage(CTN3Pane::kMessageControlClick,
                    dialog->FindControl(Dialog::kTracingSizeButton), 0, 1);
  EXPECT_EQ(dialog->GetNewSize(), tCPoint(1000, 500)) << "no image, no size";

  chooser.path = WriteImage(300, 200);
  dialog->ChooseImage();
  EXPECT_TRUE(disabledItems().empty());
  dialog->OnMenuChoice(Dialog::kImageMenu, Dialog::kClearImageItem);
  // A size of -1 by -1 stands for no image.
  EXPECT_EQ(dialog->GetImageSize(), tCPoint(-1, -1));
  EXPECT_TRUE(Widget(dialog, Dialog::kNoImageNote)->IsVisible());
}

TEST_F(NewFileTest, AFileThatIsNoImageIsForgottenWithThePreviousOne) {
  chooser.path = WriteImage(300, 200);
  Dialog* dialog = OpenNew();
  ASSERT_NE(dialog, nullptr);
  // A good image comes first, so that the failed choice has something to forget.
  dialog->ChooseImage();
  ASSERT_EQ(dialog->GetImageSize(), tCPoint(300, 200));
  const std::string text = scratch.WriteFile("images/notes.txt", "not a picture");
  chooser.path = std::u16string(text.begin(), text.end());
  dialog->ChooseImage();
  EXPECT_EQ(dialog->GetImageSize(), tCPoint(-1, -1));
  EXPECT_EQ(dialog->GetImageFile(), nullptr);
}

TEST_F(NewFileTest, CancelGivesTheDocumentBackItsModifiedFlag) {
  for (int modified : {0, 1}) {
    backbone.painting.modified = modified;
    // A painting without changes opens the dialog at once; a changed one
    // is first offered for saving, whose "Don't Save" goes on to it.
    if (modified)
      manager.NewFile(1);
    else
      OpenNew();
    Dialog* dialog = Find<Dialog>(Dialog::kPaneId);
    ASSERT_NE(dialog, nullptr);
    // The flag is turned round while the dialog is open. Otherwise the check after Esc would pass
    // even if nothing were put back: a flag of 0 becomes 1 here and must be 0 again.
    backbone.painting.modified = 1 - modified;
    PressAtPane(dialog, kEscape);
    EXPECT_EQ(backbone.painting.modified, modified);
    EXPECT_TRUE(backbone.newPaintings.empty());
  }
}

}  // namespace
