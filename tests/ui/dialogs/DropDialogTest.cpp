#include "ui/dialogs/DropDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "tests/ui/dialogs/DialogPaneTesting.h"

namespace {

using Dialog = CTN3DropDialog;
constexpr uint32_t kShowDropDialog = 0xB2DFA16Bu;
constexpr uint32_t kShowYesNo = 0xB2DFA164u;

// Notes the commands the dialog runs: each with the name of the file it
// hands over, and whether that came as an open stream or a file reference.
class DropManager : public DialogManager {
 public:
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter,
                     tCCmdTarget* requester) override {
    const bool ours = id == Dialog::kFileImportCommand || id == Dialog::kLayerImportCommand ||
                      id == Dialog::kTracingCommand || id == Dialog::kReferenceCommand ||
                      id == kShowYesNo;
    if (!ours) return DialogManager::ExecuteCommand(id, parameter, requester);
    std::string line = std::to_string(id & 0xFFF);
    if (const auto* file = parameter.GetRecord<tCFRef>()) line += " ref " + file->GetName().ToNarrow();
    if (auto* stream = dynamic_cast<tCFile*>(parameter.GetRecord<tCStream>())) {
      const std::string path = stream->GetPath().ToNarrow();
      line += " stream " + path.substr(path.rfind('/') + 1);
    }
    if (id == kShowYesNo) line = "notice";
    ran.push_back(line);
    return 0;
  }
  std::vector<std::string> ran;
};

class DropDialogTest : public DialogPaneTest {
 protected:
  void SetUp() override {
    DialogPaneTest::SetUp();
    SetUIManager(&drops);
    drops.SetTransitionsOn(0);
    drops.SetBackdrop(backdrop);
    drops.SetScriptControl(&script);
  }
  void TearDown() override {
    if (Dialog* dialog = FindDialog()) dialog->Close(0, 0, 0, 0);
    platform::headless::RunUntilIdle(100);
    drops.DeleteClosedPanes();
    drops.ShutDown();
    drops.SetBackdrop(nullptr);
    drops.SetScriptControl(nullptr);
    SetUIManager(&manager);
    DialogPaneTest::TearDown();
  }
  std::string WriteImage(const std::string& name, int width) {
    CImage image(width, 4);
    tCMemFile encoded;
    EXPECT_EQ(SaveImageToStream(&encoded, &image, tCString(u"PNG"), ImageSaveOptions()), 0);
    return scratch.WriteFile(name, std::string(reinterpret_cast<const char*>(encoded.GetData()),
                                               static_cast<size_t>(encoded.GetLength())));
  }
  // Runs the command with the files, as the drop handler does.
  Dialog* Drop(const std::vector<std::string>& names) {
    tCArray<tCFRef> files;
    for (const std::string& name : names) {
      tCString path;
      path.AssignNarrow(scratch.Path(name).c_str());
      files.Add(tCFRef(path));
    }
    drops.ExecuteCommand(kShowDropDialog, CommandParameter::Record(&files), nullptr);
    return FindDialog();
  }
  Dialog* FindDialog() {
    return dynamic_cast<Dialog*>(drops.FindPane(Dialog::kPaneId, nullptr, 0, nullptr));
  }
  static std::vector<std::string> Names(const Dialog* dialog) {
    std::vector<std::string> names;
    for (int i = 0; i < dialog->GetFiles().GetCount(); ++i)
      names.push_back(dialog->GetFiles()[i].GetName().ToNarrow());
    return names;
  }
  void Click(Dialog* dialog, int button) {
    CTN2Control* control = dialog->FindButton(button);
    ASSERT_NE(control, nullptr) << button;
    dialog->OnMessage(CTN3Pane::kMessageControlClick, control, 0, 1);
    platform::headless::RunUntilIdle(100);
  }

  DropManager drops;
  ModeScript script;
  CTN3PaneClassRegistration dropDialog{Dialog::kPaneId, ConstructPane<Dialog>};
};

TEST_F(DropDialogTest, EachChoiceRunsItsCommandWithTheFilesThatOpen) {
  WriteImage("one.png", 1);
  WriteImage("two.png", 2);
  WriteImage("three.png", 3);
  struct Case {
    int button;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      // The painting and the tracing image take the first file only.
      {Dialog::kNewPaintingButton, {"398 ref one"}},
      {Dialog::kLayersButton, {"397 stream one.png", "397 stream two.png", "397 stream three.png"}},
      {Dialog::kTracingButton, {"395 stream one.png"}},
      // The reference loader is handed file references, never streams.
      {Dialog::kReferencesButton, {"316 ref one", "316 ref two", "316 ref three"}},
      {Dialog::kCancelButton, {}},
  };
  for (const Case& c : cases) {
    drops.ran.clear();
    Dialog* dialog = Drop({"one.png", "two.png", "three.png"});
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->IsOpen());
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"one", "two", "three"}));
    Click(dialog, c.button);
    EXPECT_EQ(drops.ran, c.ran) << c.button;
    // Released after one opening: the next drop gets a new dialog.
    drops.DeleteClosedPanes();
    EXPECT_EQ(FindDialog(), nullptr) << c.button;
  }
}

TEST_F(DropDialogTest, EnterAndEscapeCloseWithoutActing) {
  WriteImage("one.png", 1);
  for (int key : {kEnter, kEscape}) {
    drops.ran.clear();
    Dialog* dialog = Drop({"one.png"});
    ASSERT_NE(dialog, nullptr);
    Press(dialog, key);
    platform::headless::RunUntilIdle(100);
    EXPECT_FALSE(dialog->IsOpen()) << key;
    EXPECT_TRUE(drops.ran.empty()) << key;
    drops.DeleteClosedPanes();
  }
}

// A file that is no image, or cannot be opened, is left out; the dialog
// opens with the others, and not at all when none is left.
TEST_F(DropDialogTest, OnlyTheFilesThatOpenAsImagesAreOffered) {
  WriteImage("one.png", 1);
  WriteImage("two.png", 2);
  scratch.WriteFile("notes.txt", "plain words");
  // A folder named as an image stands for a file that does not open (the
  // tests may run with every permission).
  std::filesystem::create_directories(scratch.Path("locked.png"));
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {{"notes.txt", "one.png"}, {"one"}},
      {{"one.png", "locked.png", "two.png"}, {"one", "two"}},
      {{"one.png", "missing.png"}, {"one"}},
      {{"notes.txt", "locked.png"}, {}},
  };
  for (const Case& c : cases) {
    Dialog* dialog = Drop(c.files);
    if (c.offered.empty()) {
      EXPECT_TRUE(!dialog || !dialog->IsOpen()) << c.files[0];
    } else {
      ASSERT_NE(dialog, nullptr) << c.files[0];
      EXPECT_TRUE(dialog->IsOpen());
      EXPECT_EQ(Names(dialog), c.offered);
      dialog->Close(0, 1, 0, 0);
    }
    platform::headless::RunUntilIdle(100);
    drops.DeleteClosedPanes();
  }
}

// While a script records, the new painting is only noticed; the other
// choices go on.
TEST_F(DropDialogTest, ANewPaintingIsOnlyNoticedWhileAScriptRecords) {
  WriteImage("one.png", 1);
  for (int mode : {1, 2}) {
    script.mode = mode;
    drops.ran.clear();
    Dialog* dialog = Drop({"one.png"});
    ASSERT_NE(dialog, nullptr);
    Click(dialog, Dialog::kNewPaintingButton);
    EXPECT_EQ(drops.ran, std::vector<std::string>{"notice"}) << mode;
    drops.DeleteClosedPanes();
  }
}

}  // namespace
