// The file built-ins inside a temporary home: the painting's folder and the
// user's scripts folder are the roots, and a folder beside them must stay
// as it was whatever a script asks.
#include "tests/script/interpreter/ScriptFileRootsTesting.h"

TEST_F(ScriptFileBuiltins, TheScriptsFolderIsMadePrivateInTheApplicationData) {
  EXPECT_EQ(scripts, scratch.Path("home/.local/share/tintora/Scripts/"));
  // Compares the full set of permission bits, so a single right for the group or for others fails
  // the test.
  EXPECT_EQ(fs::status(scripts).permissions() & fs::perms::all, fs::perms::owner_all);
}

// The rows build on each other and must keep their order: copy.txt is made, renamed, moved to the
// scripts folder and deleted there. Deleting a file that doesn't exist counts as success, while a
// folder is refused.
TEST_F(ScriptFileBuiltins, OperationsInsideTheRootsSucceedAndNeverReplace) {
  ExpectCases({
      {u"FileExists(\"a.txt\")", "flag true"},
      {u"FileExists(\"sub\")", "flag true"},
      {u"FileExists(\"none.txt\")", "flag false"},
      {u"FileExists(s + \".txt\")", "flag false"},
      {u"FileCopy(\"a.txt\", \"copy.txt\")", "flag true"},
      {u"FileRename(\"copy.txt\", \"renamed.txt\")", "flag true"},
      {u"FileMove(\"renamed.txt\", \"" + WidePath(scripts) + u"moved.txt\")", "flag true"},
      {u"FileDelete(\"" + WidePath(scripts) + u"moved.txt\")", "flag true"},
      {u"FileDelete(\"none.txt\")", "flag true"},
      {u"FileDelete(\"sub\")", "flag false"},
      // A destination that exists is never replaced.
      {u"FileCopy(\"a.txt\", \"b.txt\")", "flag false"},
      {u"FileRename(\"a.txt\", \"b.txt\")", "flag false"},
      {u"FileMove(\"a.txt\", \"sub/c.txt\")", "flag false"},
      {u"FileMove(\"none.txt\", \"b.txt\")", "flag false"},
  });
  EXPECT_EQ(FileContent(painting + "a.txt"), "a");
  EXPECT_EQ(FileContent(painting + "b.txt"), "b");
  EXPECT_EQ(FileContent(painting + "sub/c.txt"), "c");
  EXPECT_FALSE(fs::exists(painting + "copy.txt"));
  EXPECT_FALSE(fs::exists(scripts + "moved.txt"));
  // Failures inside the roots are told to the script by the flag alone, with no message box.
  EXPECT_TRUE(box.boxes.empty());
}

// link-out lies in the painting's folder but points outside, so the target of a link decides and
// not its place. Both ends of an operation are checked, as the rows with a.txt as source show.
TEST_F(ScriptFileBuiltins, PathsOutsideTheRootsFailAsMissingFilesAndAreToldOnce) {
  ExpectCases({
      {u"FileExists(\"../outside/outside.txt\")", "flag false"},
      {u"FileDelete(\"" + WidePath(outside) + u"outside.txt\")", "flag false"},
      {u"FileCopy(\"link-out\", \"stolen.txt\")", "flag false"},
      {u"FileCopy(\"a.txt\", \"" + WidePath(outside) + u"planted.txt\")", "flag false"},
      {u"FileMove(\"a.txt\", \"../outside/planted.txt\")", "flag false"},
      {u"FileRename(\"" + WidePath(outside) + u"outside.txt\", \"taken.txt\")", "flag false"},
  });
  ExpectOutsideUntouched();
  EXPECT_FALSE(fs::exists(painting + "stolen.txt"));
  EXPECT_FALSE(fs::exists(painting + "taken.txt"));
  EXPECT_TRUE(fs::exists(painting + "a.txt"));
  // Six refusals bring up one box, which names the first path refused.
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_NE(box.boxes[0].text.find(u"Refused: ../outside/outside.txt"), std::u16string::npos);
  // A Windows path is its last component under the painting's folder.
  ExpectCases({{u"FileDelete(\"C:\\\\Users\\\\me\\\\b.txt\")", "flag true"}});
  // Only b.txt is kept of C:\Users\me\b.txt, so the painting's own b.txt is the file deleted.
  EXPECT_FALSE(fs::exists(painting + "b.txt"));
}

// The whole call must be read and found well formed before the file system is touched; otherwise
// the missing bracket in the first row would still cost a.txt. An argument of the wrong kind, as
// in FileExists(true), is no syntax error and gives 0.
TEST_F(ScriptFileBuiltins, AMalformedCallTouchesNoFile) {
  const struct {
    const char16_t* call;
    int result;
  } cases[] = {
      {u"FileDelete(\"a.txt\"", 6},
      {u"FileDelete(\"a.txt\" + \"x\")", 6},
      {u"FileCopy(\"a.txt\" \"copy.txt\")", 6},
      {u"FileRename(\"a.txt\", \"renamed.txt\", 1)", 6},
      {u"FileExists(true)", 0},
      {u"FileDelete a.txt", 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Evaluate(c.call).result, c.result) << fs::path(c.call).string();
  // a.txt is the source in the delete, copy and rename rows, so its content shows that none of
  // them took effect.
  EXPECT_EQ(FileContent(painting + "a.txt"), "a");
  EXPECT_FALSE(fs::exists(painting + "copy.txt"));
  EXPECT_FALSE(fs::exists(painting + "renamed.txt"));
}
