/*
 * Hands groups of files to the manager as a drop would, and checks how they are sorted and what is
 * done with them. Open turns scratch file names into references for OpenFiles, and the outcome
 * lands in three logs: commands in OpeningManager, scripts in ScriptDouble and failure boxes in
 * NotingApp. The open, notice and drop commands are noted instead of run, so no painting is loaded
 * and no dialog appears. The codec tables and the global manager and backbone are set up before
 * each test and released after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/Result.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"
#include "ui/manager/ScriptControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kLoadSpecificFile = 0xB2DFA15Eu;
constexpr uint32_t kShowYesNoDialog = 0xB2DFA164u;
constexpr uint32_t kShowDropDialog = 0xB2DFA16Bu;

// The least of a painting file: its signature, its format line and the
// format word.
const std::string kPainting = std::string("Brackwel Works Project file. \r\nTintora 2\r\n") +
                              std::string("\x01\0\0\0", 4) + std::string(16, '\0');
// A picture of one pixel.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
    "\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c"
    "\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d\x00\x00\x00\x00\x49\x45"
    "\x4e\x44\xae\x42\x60\x82",
    70);

// Scripts are the files named ".script"; the mode is the test's.
class ScriptDouble : public CTN3ScriptControl {
 public:
  int GetMode() const override { return mode; }
  void RecordGenericCommand(const tCString&, const tCString&, const tCString&) override {}
  void RecordCommandId(const tCString&) override {}
  int OpenScriptForPlayback(const tCFRef* file) override {
    // The name comes without its extension, so play.script is noted as "play"; a null file is
    // noted as an empty name.
    opened.push_back(file ? file->GetName().ToNarrow() : "");
    // As though the user then cancelled: nothing plays.
    return kCancelled;
  }
  int HasStartupState() const override { return 0; }
  tCString GetScriptVersion() const override { return tCString(); }
  tCString GetProgramVersion() const override { return tCString(); }
  int StartPlayback(int) override { return 0; }
  // Goes by the ending of the path alone and never reads the file, which lets a test give a
  // painting a script's name.
  int IsScriptFile(const tCFRef* file) const override {
    return file && file->GetPathCopy().View().ends_with(u".script") ? 1 : 0;
  }
  // OpenFiles still answers 0 when playback ends with this value, as the play.script case shows.
  static constexpr int kCancelled = 2;
  int mode = 0;
  std::vector<std::string> opened;
};

// Shows each failure box the interface asks for.
class NotingApp : public CApp {
 public:
  int ShowErrorMessage(int code, const tCString& detail) override {
    boxes.push_back(std::to_string(code) + " " + detail.ToNarrow());
    return 0;
  }
  std::vector<std::string> boxes;
};

std::string Names(const tCArray<tCFRef>& files) {
  std::string names;
  // Each name brings its own leading space, so "drop" followed by two names reads "drop one two".
  for (int i = 0; i < files.GetCount(); ++i) names += " " + files[i].GetName().ToNarrow();
  return names;
}

// Notes the commands run.
class OpeningManager : public CTN3UIManager {
 public:
  // The command id decides the record's type: a single reference for opening, an array for the
  // drop dialog. The records are followed without a null check, so the manager has to pass one
  // with these ids. Other commands run as usual.
  int ExecuteCommand(uint32_t id, const CommandParameter& parameter,
                     tCCmdTarget* requester) override {
    if (id == kLoadSpecificFile)
      ran.push_back("open " + parameter.GetRecord<tCFRef>()->GetName().ToNarrow());
    else if (id == kShowYesNoDialog)
      ran.push_back("notice");
    else if (id == kShowDropDialog)
      ran.push_back("drop" + Names(*parameter.GetRecord<tCArray<tCFRef>>()));
    else
      return CTN3UIManager::ExecuteCommand(id, parameter, requester);
    return 0;
  }
  std::vector<std::string> ran;
};

class UIManagerOpenFilesTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    ASSERT_EQ(BuildCodecTables(), 0);
    SetUIManager(&manager);
    tCCmdTarget::SetBackboneTarget(&backbone);
    manager.SetScriptControl(&script);
  }
  void TearDown() override {
    // The globals point at members of this fixture and are cleared before those members are
    // destroyed.
    tCCmdTarget::SetBackboneTarget(nullptr);
    SetUIManager(nullptr);
    FreeCodecTables();
  }
  int Open(const std::vector<std::string>& names) {
    tCArray<tCFRef> files;
    // Existence is not checked here, so a name that was never written still makes a reference; the
    // missing.ptg case relies on this.
    for (const std::string& name : names) {
      tCString path;
      path.AssignNarrow(scratch.Path(name).c_str());
      files.Add(tCFRef(path));
    }
    return manager.OpenFiles(&files);
  }

  platform::headless::HeadlessPlatform headless;
  NotingApp app;
  tCCmdTarget backbone;
  ScriptDouble script;
  OpeningManager manager;
};

TEST_F(UIManagerOpenFilesTest, DroppedFilesOpenAsWhatTheyAre) {
  scratch.WriteFile("a.ptg", kPainting);
  scratch.WriteFile("b.ptg", kPainting);
  scratch.WriteFile("one.png", kPng);
  scratch.WriteFile("two.png", kPng);
  scratch.WriteFile("play.script", "Version");
  scratch.WriteFile("notes.txt", "plain words");
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> ran;
    std::vector<std::string> scripts;
    std::vector<std::string> boxes;
  };
  // Boxes name files by full path behind the error code, so the expected texts are built from this
  // folder.
  const std::string folder = scratch.Path("");
  // A single painting opens directly, but two go to the drop dialog in the order they were
  // dropped. A script plays when it comes alone; beside notes.txt it is listed in the box as not
  // opened.
  const Case cases[] = {
      {{"a.ptg"}, {"open a"}, {}, {}},
      // Images, and paintings among other files, are offered in the drop
      // dialog, which asks what to make of them.
      {{"one.png"}, {"drop one"}, {}, {}},
      {{"one.png", "two.png"}, {"drop one two"}, {}, {}},
      {{"two.png", "a.ptg"}, {"drop two a"}, {}, {}},
      {{"b.ptg", "a.ptg"}, {"drop b a"}, {}, {}},
      {{"notes.txt", "one.png"}, {"drop one"}, {}, {"16 " + folder + "notes.txt"}},
      // A painting that is all that is left opens as it would alone.
      {{"notes.txt", "a.ptg"}, {"open a"}, {}, {"16 " + folder + "notes.txt"}},
      {{"play.script"}, {}, {"play"}, {}},
      // Files of no kind opened are named, in one box.
      {{"play.script", "notes.txt"},
       {},
       {},
       {"16 " + folder + "play.script\n" + folder + "notes.txt"}},
      {{"notes.txt"}, {}, {}, {"16 " + folder + "notes.txt"}},
      // The drop itself names the files that are missing.
      {{"missing.ptg"}, {}, {}, {}},
      {{}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // One manager, script double and application serve all the cases, so entries left from an
    // earlier case would fail the next.
    manager.ran.clear();
    script.opened.clear();
    app.boxes.clear();
    EXPECT_EQ(Open(c.files), 0);
    const std::string what = c.files.empty() ? "nothing" : c.files[0];
    EXPECT_EQ(manager.ran, c.ran) << what;
    EXPECT_EQ(script.opened, c.scripts) << what;
    EXPECT_EQ(app.boxes, c.boxes) << what;
  }
  // Files that are missing or of no known kind still give 0, as does an empty list; a null list is
  // refused by the return value.
  EXPECT_EQ(manager.OpenFiles(nullptr), kResultBadParameter);
}

TEST_F(UIManagerOpenFilesTest, APaintingIsOnlyNoticedWhileAScriptRecords) {
  scratch.WriteFile("a.ptg", kPainting);
  // In both modes the yes/no command runs in place of the open command. Mode 0, the double's
  // default, is the one in which a.ptg opened in the cases above.
  for (const int mode : {1, 2}) {
    manager.ran.clear();
    script.mode = mode;
    EXPECT_EQ(Open({"a.ptg"}), 0);
    EXPECT_EQ(manager.ran, std::vector<std::string>{"notice"}) << mode;
  }
}

// A file named as a script that holds a painting is a painting.
TEST_F(UIManagerOpenFilesTest, TheContentComesBeforeTheName) {
  // The name satisfies IsScriptFile, so the empty script log shows that the painting's content was
  // recognised first.
  scratch.WriteFile("painted.script", kPainting);
  EXPECT_EQ(Open({"painted.script"}), 0);
  EXPECT_EQ(manager.ran, std::vector<std::string>{"open painted"});
  EXPECT_TRUE(script.opened.empty());
}

}  // namespace
