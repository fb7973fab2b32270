/*
 * Puts the open, save and folder questions to a scripted headless dialog and checks the request
 * built, the result returned and what is left in the caller's path, reference and type list. The
 * fixture installs the headless dialog as the backend; a test queues answers with the Script
 * calls, asks, then reads the recorded requests from GetAsked. An answer has to be queued before
 * the question that uses it. Derived fixtures add a scratch folder for opening real files, or two
 * registered windows whose switching off and on is logged. The placing hook is run both directly
 * and through the headless dialog.
 */
#include "framework/base/FileDialogs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/app/AppWindowList.h"
#include "framework/app/OpenWindowsSwitch.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/FolderRef.h"
#include "framework/base/ModalWindows.h"
#include "platform/TextCodec.h"
#include "platform/headless/HeadlessFileDialog.h"
#include "tests/platform/ScratchFolder.h"

namespace {

using platform::FileDialogError;
using platform::FileDialogFilter;
using platform::FileDialogKind;
using platform::headless::HeadlessFileDialog;

constexpr uint32_t kPsdTypeCode = 0x38425053;  // '8BPS'

std::u16string Wide(const std::string& narrow) { return platform::NarrowToUtf16(narrow); }
tCString Text(const std::string& narrow) {
  const std::u16string wide = Wide(narrow);
  // The length goes along with the pointer, so the copy does not depend on a closing zero.
  return tCString(wide.data(), static_cast<int>(wide.size()));
}

// Text files, header files, PSD and all files, PSD preselected: filters
// 1 to 4.
class DialogTest : public testing::Test {
 protected:
  DialogTest() {
    platform::SetFileDialogBackend(&dialogs);
    types.AddTypes(kFileTypeTextGroup, kFileTypeImageGroup, kFileTypeListEnd);
    types.SetChosenType(kFileTypePsd);
  }
  // The backend is a pointer to the member dialogs, so it is taken out here, before the members
  // are destroyed.
  ~DialogTest() override { platform::SetFileDialogBackend(nullptr); }

  // Gives the request of the one dialog asked so far. A wrong count fails the test but does not
  // stop it, so an empty record yields a default request instead of a call to back() on an empty
  // vector.
  platform::FileDialogRequest OnlyRequest() const {
    const std::vector<HeadlessFileDialog::Asked> asked = dialogs.GetAsked();
    EXPECT_EQ(asked.size(), 1u);
    return asked.empty() ? platform::FileDialogRequest() : asked.back().request;
  }

  HeadlessFileDialog dialogs;
  tCFTypeList types;
};

TEST_F(DialogTest, TypeListBecomesOneFilterPerKindInBothLetterCases) {
  tCString path;
  // A cancelled dialog is recorded as well, which is enough where the request alone is examined.
  dialogs.ScriptCancel();
  AskOpenFileName(path, &types);
  const platform::FileDialogRequest request = OnlyRequest();
  const std::vector<FileDialogFilter> expected = {
      {u"Text File (*.txt)", {u"*.txt", u"*.TXT"}},
      {u"Header File (*.h)", {u"*.h", u"*.H"}},
      {u"Photoshop PSD (*.psd)", {u"*.psd", u"*.PSD"}},
      {u"All Files (*.*)", {u"*.*"}},
  };
  EXPECT_EQ(request.filters, expected);
  // Filters count from 1, so PSD, the third kind in the list, is 3.
  EXPECT_EQ(request.filterIndex, 3);
  EXPECT_EQ(request.kind, FileDialogKind::kOpen);
  EXPECT_EQ(request.flags, 0x00881024u);
  EXPECT_EQ(request.pathCapacity, 1024);
  EXPECT_EQ(request.hook, &CentreFileDialog);
}

TEST(FilterText, SplitsPairsUpToTheClosingZero) {
  // The length is spelled out because a constructor taking just the pointer would stop at the
  // first zero. The 38 characters include the zero after the last pattern; the pair behind the
  // double zero must not show up in the result.
  const std::u16string text(u"Images\0*.PNG;*.Jpg\0Any\0*\0\0Ignored\0*.x\0", 38);
  // A pattern is followed by those of its lower-case and upper-case forms that differ from it:
  // *.PNG gains *.png, *.Jpg gains both *.jpg and *.JPG, and * has no letters to change.
  const std::vector<FileDialogFilter> expected = {
      {u"Images", {u"*.PNG", u"*.png", u"*.Jpg", u"*.jpg", u"*.JPG"}},
      {u"Any", {u"*"}},
  };
  EXPECT_EQ(platform::SplitFilterText(text), expected);
  EXPECT_TRUE(platform::SplitFilterText(u"").empty());
}

TEST_F(DialogTest, OpenTakesTheKindOfTheFilterTheUserEndedOn) {
  tCString path;
  // The second argument is the filter the user ends on: 2, the header files, replaces the
  // preselected PSD.
  dialogs.ScriptPath(u"/work/notes.h", 2);
  EXPECT_EQ(AskOpenFileName(path, &types), 0);
  EXPECT_EQ(path, u"/work/notes.h");
  EXPECT_EQ(types.chosenType, kFileTypeHeader);

  tCFRef file;
  // The extension .bin belongs to no kind in the list, so the chosen type can come from filter 4
  // alone.
  dialogs.ScriptPath(u"/work/any.bin", 4);
  EXPECT_EQ(AskOpenFileRef(file, &types), 0);
  EXPECT_EQ(file.GetPath(), u"/work/any.bin");
  EXPECT_EQ(types.chosenType, kFileTypeAllFiles);
}

TEST_F(DialogTest, SaveCompletesTheNameAndStoresTheKindsTypeCode) {
  struct Case {
    std::u16string typed;
    // Counted from 1; with 0 the preselected kind stays chosen.
    int filter;
    const char16_t* saved;
    FileTypeId chosen;
  };
  const Case cases[] = {
      // The dialog adds the preselected kind's extension to a bare name.
      {u"/work/picture", 0, u"/work/picture.psd", kFileTypePsd},
      // A trailing full stop takes the extension of the filter ended on...
      {u"/work/picture.", 1, u"/work/picture.txt", kFileTypeText},
      // ...or the first kind's when that filter has none of its own.
      {u"/work/picture.", 4, u"/work/picture.txt", kFileTypeAllFiles},
      // A full stop before no kind's extension leaves the name without one.
      {u"/work/Sketch v1.2", 3, u"/work/Sketch v1.2.psd", kFileTypePsd},
      {u"/work/notes.draft", 1, u"/work/notes.draft.txt", kFileTypeText},
      // A kind's own extension stays, that of the filter or another.
      {u"/work/Sketch v1.psd", 3, u"/work/Sketch v1.psd", kFileTypePsd},
      {u"/work/notes.txt", 3, u"/work/notes.txt", kFileTypePsd},
      {u"/work/notes.H", 2, u"/work/notes.H", kFileTypeHeader},
  };
  for (const Case& c : cases) {
    // Narrowing character by character keeps these names intact because they are plain ASCII.
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // A save changes the chosen type, so each case builds its own list; with a shared one, the
    // kind left by the case before would be the preselected one.
    tCFTypeList list;
    list.AddTypes(kFileTypeTextGroup, kFileTypeImageGroup, kFileTypeListEnd);
    list.SetChosenType(kFileTypePsd);
    tCFRef file;
    dialogs.ScriptPath(c.typed, c.filter);
    EXPECT_EQ(AskSaveFileRef(file, &list), 0);
    EXPECT_EQ(file.GetPath(), c.saved);
    EXPECT_EQ(list.chosenType, c.chosen);
    // The type code follows the chosen kind and not the extension: /work/notes.txt saved under
    // filter 3 carries the PSD code.
    EXPECT_EQ(file.GetFileTypeCode(), static_cast<uint32_t>(list.GetTypeCodeAt(
                                          list.GetIndexOfType(c.chosen))));
  }
  const platform::FileDialogRequest request = dialogs.GetAsked().front().request;
  EXPECT_EQ(request.kind, FileDialogKind::kSave);
  EXPECT_EQ(request.flags, 0x00880026u);
  // The default extension comes from the preselected kind and is passed without its full stop.
  EXPECT_EQ(request.defaultExtension, u"psd");

  // The extension of a kind the list alone offers is its own as well.
  tCFTypeList scripts;
  // This entry is put into the list directly, with an id and an extension of its own. As the sole
  // kind it is filter 1, and a name already ending in .tnscript must not get the extension a
  // second time.
  tCFTypeEntry script;
  script.id = 1000;
  script.extensions = tCString(u".tnscript");
  ASSERT_EQ(scripts.entries.Add(script), 0);
  scripts.chosenType = script.id;
  tCFRef file;
  dialogs.ScriptPath(u"/work/walk.tnscript", 1);
  EXPECT_EQ(AskSaveFileRef(file, &scripts), 0);
  EXPECT_EQ(file.GetPath(), u"/work/walk.tnscript");
}

TEST_F(DialogTest, SaveIntoTheSystemFolderIsRefusedWithTheKindAlreadyTaken) {
  tCFRef file(u"/home/user/keep.ptg");
  dialogs.ScriptPath(u"/USR/share/picture.psd", 3);
  // The kind is taken over before the folder is checked and the path after it. A refusal therefore
  // leaves the old path in the reference but the type code of the kind chosen in the dialog.
  EXPECT_EQ(AskSaveFileRef(file, &types), 16);
  EXPECT_EQ(file.GetPath(), u"/home/user/keep.ptg");
  EXPECT_EQ(file.GetFileTypeCode(), kPsdTypeCode);
  EXPECT_EQ(types.chosenType, kFileTypePsd);
}

TEST_F(DialogTest, CancelGivesTwoAndChangesNothing) {
  tCString path(u"/work/start.txt");
  tCFRef file(u"/work/start.txt");
  tCFolderRef folder(u"/work/");
  // Differs from the fixture's PSD, so a cancel that put the preselected kind back would be
  // noticed.
  types.SetChosenType(kFileTypeHeader);
  const uint32_t typeCode = file.GetFileTypeCode();
  // One answer for each of the four questions below.
  for (int i = 0; i < 4; ++i) dialogs.ScriptCancel();
  EXPECT_EQ(AskOpenFileName(path, &types), 2);
  EXPECT_EQ(AskOpenFileRef(file, &types), 2);
  EXPECT_EQ(AskSaveFileRef(file, &types), 2);
  EXPECT_EQ(BrowseForFolder(folder), 2);
  EXPECT_EQ(path, u"/work/start.txt");
  EXPECT_EQ(file.GetPath(), u"/work/start.txt");
  EXPECT_EQ(file.GetFileTypeCode(), typeCode);
  EXPECT_EQ(folder.GetPath(), u"/work/");
  EXPECT_EQ(types.chosenType, kFileTypeHeader);
}

TEST_F(DialogTest, DialogFailuresMapToTheirResults) {
  // The result expected from AskOpenFileName and from AskSaveFileRef for the same error. The two
  // differ for most errors: kMemoryAllocation gives 24 when opening but 5 when saving.
  struct Case {
    FileDialogError error;
    int open;
    int save;
  };
  const Case cases[] = {
      {FileDialogError::kInitialization, 24, 24}, {FileDialogError::kMemoryAllocation, 24, 5},
      {FileDialogError::kMemoryLock, 24, 5},      {FileDialogError::kGeneralFailure, 24, 1},
      {FileDialogError::kNoTemplate, 9, 6},       {FileDialogError::kHookFailure, 9, 6},
      {FileDialogError::kLoadString, 9, 22},      {FileDialogError::kLockResource, 9, 22},
      {FileDialogError::kBufferTooSmall, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.error));
    tCString path;
    tCFRef file;
    dialogs.ScriptFailure(c.error);
    EXPECT_EQ(AskOpenFileName(path, &types), c.open);
    // An answer serves one question, so the failure is queued again for the save.
    dialogs.ScriptFailure(c.error);
    EXPECT_EQ(AskSaveFileRef(file, &types), c.save);
    EXPECT_FALSE(file.IsSet());
  }
  // Without any dialog backend nothing can be asked.
  platform::SetFileDialogBackend(nullptr);
  tCString path;
  // The same result as an open dialog that fails with kInitialization.
  EXPECT_EQ(AskOpenFileName(path, nullptr), 24);
}

TEST_F(DialogTest, AnswerLongerThanTheFileBufferFails) {
  tCString path;
  // One slash and 1023 letters make 1024 characters, the whole path capacity of the request, which
  // leaves no room for a closing zero. The result is the one kBufferTooSmall gives an open
  // question.
  dialogs.ScriptPath(u"/" + std::u16string(1023, u'a'));
  EXPECT_EQ(AskOpenFileName(path, nullptr), 9);
  EXPECT_TRUE(path.IsEmpty());
}

TEST_F(DialogTest, StartingTextNamesTheFileOrTheFolderToStartIn) {
  // The closing slash decides: with it the text becomes the initial folder and no file is
  // proposed, without it the whole text is the proposed path and the initial folder stays empty.
  tCString folder(u"/work/pictures/");
  dialogs.ScriptCancel();
  AskOpenFileName(folder, nullptr);
  tCString file(u"/work/pictures/cat.psd");
  dialogs.ScriptCancel();
  AskOpenFileName(file, nullptr);

  const std::vector<HeadlessFileDialog::Asked> asked = dialogs.GetAsked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].request.initialFolder, u"/work/pictures/");
  EXPECT_TRUE(asked[0].request.proposedPath.empty());
  EXPECT_EQ(asked[1].request.proposedPath, u"/work/pictures/cat.psd");
  EXPECT_TRUE(asked[1].request.initialFolder.empty());
  // Without a list every file is shown.
  EXPECT_TRUE(asked[1].request.filters.empty());
  EXPECT_EQ(asked[1].request.filterIndex, 0);
}

TEST_F(DialogTest, FolderBrowserGivesAFolderReference) {
  tCFolderRef folder;
  dialogs.ScriptPath(u"/work/pictures");
  EXPECT_EQ(BrowseForFolder(folder), 0);
  // The dialog answers without a closing slash; the folder reference adds it.
  EXPECT_EQ(folder.GetPath(), u"/work/pictures/");
  // Read before the second question, because OnlyRequest expects a single recorded dialog.
  const platform::FileDialogRequest request = OnlyRequest();
  EXPECT_EQ(request.kind, FileDialogKind::kFolder);
  EXPECT_EQ(request.title, u"Select a directory...");
  EXPECT_EQ(request.flags, 0x11u);

  dialogs.ScriptPath(u"");
  // The failing question must leave the folder stored by the first one.
  EXPECT_EQ(BrowseForFolder(folder), 24);
  EXPECT_EQ(folder.GetPath(), u"/work/pictures/");
}

class FileOpeningTest : public DialogTest {
 protected:
  // The check sits in SetUp because a fatal failure there keeps the test body from running, which
  // an assertion in a constructor could not do.
  void SetUp() override { ASSERT_TRUE(scratch.IsReady()); }
  ScratchFolder scratch;
};

TEST_F(FileOpeningTest, ASetReferenceOpensWithoutADialog) {
  // The file is written first, as opening for reading needs it to exist.
  tCFRef reference(Text(scratch.WriteFile("a.txt", "abc")));
  tCFile file;
  EXPECT_EQ(OpenFileForReading(file, reference, &types, kFileRead), 0);
  EXPECT_TRUE(dialogs.GetAsked().empty());
}

TEST_F(FileOpeningTest, AnUnsetReferenceIsAskedForFirst) {
  // Path merely names the file; it is the opening for saving that creates it, as the last check of
  // this part shows.
  const std::string target = scratch.Path("new.psd");
  tCFRef reference;
  tCFile file;
  dialogs.ScriptPath(Wide(target), 3);
  EXPECT_EQ(OpenFileForSaving(file, reference, &types, kFileWrite), 0);
  EXPECT_EQ(reference.GetPath(), Text(target));
  EXPECT_TRUE(std::filesystem::exists(target));

  tCFRef unset;
  dialogs.ScriptCancel();
  // The cancel result of the dialog is passed on unchanged by the opening function.
  EXPECT_EQ(OpenFileForReading(file, unset, &types, kFileRead), 2);
}

// Windows a and b are open beside the dialog; the log tells how each was
// switched and how many dialogs had been asked by then.
struct Switched {
  CWinWindow* window;
  int enable;
  size_t dialogsAsked;
  bool operator==(const Switched&) const = default;
};
// RecordSwitch is handed over as a plain function without context, so it reaches the log and the
// dialog through these globals.
std::vector<Switched> gSwitchLog;
const HeadlessFileDialog* gDialogs = nullptr;

void RecordSwitch(CWinWindow* window, int enable) {
  gSwitchLog.push_back({window, enable, gDialogs->GetAsked().size()});
}

class OtherWindowsTest : public DialogTest {
 protected:
  // The base constructor has run and the members are built by now, so dialogs and windowSwitch can
  // be pointed to. The log is global and may still hold entries of an earlier test.
  OtherWindowsTest() {
    gSwitchLog.clear();
    gDialogs = &dialogs;
    RegisterAppWindow(a, 1);
    RegisterAppWindow(b, 1);
    SetModalWindows(&windowSwitch);
  }
  ~OtherWindowsTest() override {
    // Withdrawn first, since windowSwitch is destroyed once this body ends.
    SetModalWindows(nullptr);
    RegisterAppWindow(a, 0);
    RegisterAppWindow(b, 0);
  }

  // The addresses serve to tell the two windows apart. No object lives there, so nothing may
  // follow these pointers.
  CWinWindow* const a = reinterpret_cast<CWinWindow*>(0x10);
  CWinWindow* const b = reinterpret_cast<CWinWindow*>(0x20);
  COpenWindowsSwitch windowSwitch{RecordSwitch};
};

TEST_F(OtherWindowsTest, AreOffWhileTheDialogRunsAndOnAfterwardsWhateverTheOutcome) {
  // Read {a, 0, 0} as a switched off before any dialog was asked, and {a, 1, 1} as a switched on
  // after the first one.
  const std::vector<Switched> aroundOneDialog = {
      {a, 0, 0}, {b, 0, 0}, {a, 1, 1}, {b, 1, 1}};
  tCString path;
  tCFRef file;
  dialogs.ScriptPath(u"/work/a.txt");
  EXPECT_EQ(AskOpenFileName(path, &types), 0);
  EXPECT_EQ(gSwitchLog, aroundOneDialog);

  // Clearing the log does not reset the count of dialogs, so the second round runs from 1 to 2.
  gSwitchLog.clear();
  dialogs.ScriptFailure(FileDialogError::kGeneralFailure);
  EXPECT_EQ(AskSaveFileRef(file, &types), 1);
  const std::vector<Switched> aroundSecondDialog = {
      {a, 0, 1}, {b, 0, 1}, {a, 1, 2}, {b, 1, 2}};
  EXPECT_EQ(gSwitchLog, aroundSecondDialog);
}

struct CentringCase {
  const char* name;
  bool hasOwner;
  platform::WindowRect owner;
  platform::WindowRect placed;
};

TEST(CentreFileDialog, CentresOnTheOwnerOrTheScreenAndKeepsTheDialogOnIt) {
  // The dialog measures 400 x 300. The first owner has its centre at (500, 400), so the corner is
  // 500 - 200 = 300 and 400 - 150 = 250. The last owner's centre (1900, 1100) would give (1700,
  // 950), which is held back to 1920 - 400 = 1520 and 1080 - 300 = 780.
  const CentringCase cases[] = {
      {"on its owner", true, {100, 100, 900, 700}, {300, 250, 700, 550}},
      {"without owner on the screen", false, {}, {760, 390, 1160, 690}},
      {"not past the top left", true, {-600, -500, 100, 100}, {0, 0, 400, 300}},
      {"not past the bottom right", true, {1700, 900, 2100, 1300}, {1520, 780, 1920, 1080}},
  };
  for (const CentringCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FileDialogFrame frame{{5, 5, 405, 305}, c.hasOwner, c.owner, 1920, 1080};
    EXPECT_EQ(CentreFileDialog(platform::kFileDialogInitDone, frame), 0);
    EXPECT_EQ(frame.dialog.left, c.placed.left);
    EXPECT_EQ(frame.dialog.top, c.placed.top);
    EXPECT_EQ(frame.dialog.right, c.placed.right);
    EXPECT_EQ(frame.dialog.bottom, c.placed.bottom);
  }
  // With a message other than kFileDialogInitDone the hook must leave the frame as it was.
  platform::FileDialogFrame untouched{{5, 5, 405, 305}, false, {}, 1920, 1080};
  EXPECT_EQ(CentreFileDialog(0, untouched), 0);
  EXPECT_EQ(untouched.dialog.left, 5);
}

TEST_F(DialogTest, HeadlessDialogIsPlacedByTheHook) {
  tCString path;
  dialogs.SetDialogSize(400, 300);
  dialogs.ScriptCancel();
  AskOpenFileName(path, nullptr);
  // The recorded frame shows the dialog after the hook has moved it: (760, 390), as in the case
  // without owner above.
  const platform::WindowRect placed = dialogs.GetAsked().front().frame.dialog;
  EXPECT_EQ(placed.left, (1920 - 400) / 2);
  EXPECT_EQ(placed.top, (1080 - 300) / 2);
}

}  // namespace
