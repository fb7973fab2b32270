// File variables inside a temporary home with two roots: bytes on disk in
// little-endian order, lines round trip, dialogs answer inside the roots,
// and nothing outside them is created, read or changed.
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessFileDialog.h"
#include "script/values/ScriptFileVariable.h"
#include "tests/script/interpreter/ScriptFileRootsTesting.h"

namespace {

// Whether this process holds the file open, by its descriptors' links.
bool HeldOpen(const std::string& path) {
  const fs::path wanted = fs::canonical(path);
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(fd.path(), error) == wanted) return true;
  }
  return false;
}

class ScriptFileMethods : public ScriptFileBuiltins {
 protected:
  ScriptFileMethods() {
    auto* file = new CScriptVarDef::CFileVariable();
    EXPECT_EQ(file->CreateFileObjects(), 0);
    AddNamed(current, u"fv", file);
    platform::SetFileDialogBackend(&dialogs);
  }
  ~ScriptFileMethods() override { platform::SetFileDialogBackend(nullptr); }

  // Each call in turn on the one file variable.
  void ExpectCalls(const std::vector<FileCase>& cases) {
    for (const FileCase& c : cases) {
      const Evaluated got = Evaluate((u"fv." + c.call).c_str());
      EXPECT_EQ(got.result, 0) << fs::path(c.call).string();
      EXPECT_EQ(got.value, c.value) << fs::path(c.call).string();
    }
  }

  platform::headless::HeadlessFileDialog dialogs;
};

TEST_F(ScriptFileMethods, NumbersAreWrittenAndReadLittleEndian) {
  ExpectCalls({
      {u"Open(\"new.bin\")", "flag true"},
      {u"WriteUint8(300)", "flag true"},
      {u"WriteInt16(258)", "flag true"},
      {u"WriteUint32(-2)", "flag true"},
      {u"WriteUint16(65535)", "flag true"},
      {u"Length()", "int 9"},
      {u"Pos()", "string \"9\""},
      {u"ReadUint8()", "int 0"},
      {u"SetPos(0)", "flag true"},
      {u"ReadInt8()", "int 44"},
      {u"ReadUint16()", "int 258"},
      {u"ReadInt32()", "int -2"},
      {u"ReadInt16()", "int -1"},
      {u"SetPos(7)", "flag true"},
      {u"ReadUint16()", "int 65535"},
      {u"Close()", "flag true"},
      {u"Close()", "flag true"},
  });
  EXPECT_EQ(FileContent(painting + "new.bin"),
            std::string("\x2C\x02\x01\xFE\xFF\xFF\xFF\xFF\xFF", 9));
}

TEST_F(ScriptFileMethods, OpenKeepsWhatIsThereAndReadOnlyNeedsAFile) {
  ExpectCalls({
      {u"Open(\"a.txt\")", "flag true"},
      {u"Length()", "int 1"},
      {u"ReadUint8()", "int 97"},
      {u"Open(\"missing.txt\", true)", "flag false"},
      {u"Open(\"b.txt\", true)", "flag true"},
      {u"WriteUint8(1)", "flag false"},
      {u"Name()", "string \"b\""},
      {u"FullPath()", "string \"b.txt\""},
  });
  EXPECT_EQ(FileContent(painting + "a.txt"), "a");
  EXPECT_EQ(FileContent(painting + "b.txt"), "b");
  EXPECT_FALSE(fs::exists(painting + "missing.txt"));
}

TEST_F(ScriptFileMethods, LinesRoundTripInBothWidths) {
  ExpectCalls({
      {u"Open(\"lines.txt\")", "flag true"},
      {u"WriteString(\"abc\")", "flag true"},
      {u"Length()", "int 10"},
      {u"WriteAsciiString(\"xyz\")", "flag true"},
      {u"Length()", "int 15"},
      {u"SetPos(0)", "flag true"},
      {u"ReadString()", "string \"abc\n\""},
      {u"ReadAsciiString()", "string \"xyz\r\""},
      {u"ReadAsciiString()", "string \"\""},
      {u"ReadString()", "string \"\""},
  });
}

TEST_F(ScriptFileMethods, SetPosPastTheEndAndSetLength) {
  scratch.WriteFile("paintings/ten.bin", "0123456789");
  ExpectCalls({
      {u"Open(\"ten.bin\")", "flag true"},
      {u"SetPos(100)", "flag true"},
      {u"ReadUint8()", "int 0"},
      {u"SetLength(20)", "flag false"},
      {u"SetLength(-1)", "flag false"},
      {u"SetLength(4)", "flag true"},
      {u"Pos()", "string \"4\""},
      {u"Length()", "int 4"},
  });
  EXPECT_EQ(FileContent(painting + "ten.bin"), "0123");
}

TEST_F(ScriptFileMethods, DialogsOpenOnlyInsideTheRoots) {
  dialogs.ScriptPath(WidePath(scripts) + u"saved.txt");
  dialogs.ScriptPath(WidePath(outside) + u"planted.txt");
  dialogs.ScriptCancel();
  dialogs.ScriptPath(WidePath(outside) + u"outside.txt");
  dialogs.ScriptPath(WidePath(painting) + u"a.txt");
  ExpectCalls({
      {u"SaveDialog(\"saved.txt\")", "flag true"},
      {u"WriteUint8(65)", "flag true"},
      {u"SaveDialog(\"planted.txt\")", "flag false"},
      {u"SaveDialog(\"x.txt\")", "flag false"},
      {u"LoadDialog()", "flag false"},
  });
  // A variable that names a file reopens it without asking; one that
  // names none asks.
  for (const char16_t* name : {u"other", u"third"}) {
    auto* fresh = new CScriptVarDef::CFileVariable();
    ASSERT_EQ(fresh->CreateFileObjects(), 0);
    AddNamed(current, name, fresh);
  }
  for (const FileCase& c : std::vector<FileCase>{{u"other.LoadDialog()", "flag false"},
                                                 {u"third.LoadDialog()", "flag true"},
                                                 {u"third.ReadUint8()", "int 97"},
                                                 {u"third.LoadDialog()", "flag true"},
                                                 {u"third.ReadUint8()", "int 97"}}) {
    const Evaluated got = Evaluate(c.call.c_str());
    EXPECT_EQ(got.value, c.value) << fs::path(c.call).string();
  }
  const std::vector<platform::headless::HeadlessFileDialog::Asked> asked = dialogs.GetAsked();
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(fs::path(asked[0].request.initialFolder).string() + "/", scripts);
  EXPECT_EQ(FileContent(scripts + "saved.txt"), "A");
  ExpectOutsideUntouched();
}

TEST_F(ScriptFileMethods, HostilePathsAreRefusedAndNothingOutsideChanges) {
  ExpectCalls({
      {u"Open(\"../outside/outside.txt\")", "flag false"},
      {u"Open(\"../outside/new.txt\")", "flag false"},
      {u"Open(\"" + WidePath(outside) + u"outside.txt\")", "flag false"},
      {u"Open(\"link-out\")", "flag false"},
      {u"Open(\"link-out\", true)", "flag false"},
      {u"Open(\"sub\")", "flag false"},
      {u"WriteUint8(1)", "flag false"},
      {u"SetLength(0)", "flag false"},
  });
  ExpectOutsideUntouched();
  ASSERT_EQ(box.boxes.size(), 1u);
  EXPECT_NE(box.boxes[0].text.find(u"Refused: ../outside/outside.txt"), std::u16string::npos);
}

TEST_F(ScriptFileMethods, MalformedCallsAndSharedFiles) {
  const struct {
    const char16_t* call;
    int result;
  } cases[] = {
      {u"fv.Open(\"a.txt\"", 6},
      {u"fv.Length", 6},
      {u"fv.WriteUint8(\"x\")", 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Evaluate(c.call).result, c.result) << fs::path(c.call).string();
  // A copy shares the open file and leaves it open when it goes.
  ExpectCalls({{u"Open(\"a.txt\")", "flag true"}});
  auto* declared = static_cast<CScriptVarDef::CFileVariable*>(current.Find(u"fv"));
  {
    std::unique_ptr<CScriptVarDef::CVariable> copy(declared->Clone());
    ASSERT_NE(copy, nullptr);
  }
  ExpectCalls({{u"ReadUint8()", "int 97"}});
  EXPECT_EQ(FileContent(painting + "a.txt"), "a");
}

TEST_F(ScriptFileMethods, ALineWithoutEndStopsAtTheLineBound) {
  const int64_t bound = 16 * 1024 * 1024;
  scratch.WriteFile("paintings/long.txt", std::string(2 * (bound + 3), 'a'));
  CScriptVarDef::CVariable* fv = current.Find(u"fv");
  ExpectCalls({{u"Open(\"long.txt\", true)", "flag true"}});
  for (const int64_t expected : {bound, int64_t{3}, int64_t{0}}) {
    tCString call(u"ReadString()");
    CScriptVarDef::CVariable* line = nullptr;
    ASSERT_EQ(fv->CallMethod(&line, call, context), 0);
    std::unique_ptr<CScriptVarDef::CVariable> owned(line);
    EXPECT_EQ(static_cast<CScriptVarDef::CStringVariable*>(line)->GetValue().GetLength(), expected);
  }
}

TEST_F(ScriptFileMethods, AFileVariableThatGoesClosesItsFileAndACopyDoesNot) {
  ExpectCalls({{u"Open(\"held.bin\")", "flag true"}});
  ASSERT_TRUE(HeldOpen(painting + "held.bin"));
  auto* declared = static_cast<CScriptVarDef::CFileVariable*>(current.Find(u"fv"));
  delete declared->Clone();
  EXPECT_TRUE(HeldOpen(painting + "held.bin"));
  current.DeleteAll();
  EXPECT_FALSE(HeldOpen(painting + "held.bin"));
}

}  // namespace
