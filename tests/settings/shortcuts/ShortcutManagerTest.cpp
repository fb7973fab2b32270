/*
 * Checks the shortcut manager from its files to the commands it runs. A load takes the user's
 * current file if there is one, and otherwise a default file whose records are written out as the
 * current file. Key presses then go through the record list to the recording interface manager, so
 * a test sees both the return value and whether a command got that far. Failures to load are read
 * from the recorded message boxes. Files lie in the scratch folder, and the manager can be
 * replaced within a test to play a second program start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/app/KeyCodes.h"
#include "framework/base/Result.h"
#include "platform/VirtualKeys.h"
#include "settings/shortcuts/ShortcutHandler.h"
#include "tests/settings/shortcuts/ShortcutTesting.h"

namespace {

// A default file as people write them: comments, blank lines, lines the
// reader passes over and keywords in any case.
const std::u16string kHandWrittenDefault =
    u"// The shipped shortcuts\r\n"
    u"\r\n"
    u"undo:\tkey=z, ctrl=on\r\n"
    u"Not A Command:\tKey=Q\r\n"
    u"Pencil:\tKey=B, Ctrl=Off, Shift=Off, Alt=Off, \r\n";

class ShortcutManagerTest : public ShortcutTest {
 protected:
  std::string WriteDefault(const std::string& folder, const std::u16string& text) {
    return WriteBytes("program/" + folder + "/defaultshortcuts.sck", Utf16(text));
  }
  // Language files are looked for below the interface's language folder.
  void UseLanguage() { ui.SetLanguageFolder(u"Resources:Languages:EN"); }
  // SetShortcuts replaces the whole list, so the held records are copied first and the new one put
  // at the end. The order matters to the tests of doubled keys. The manager makes copies of its
  // own, so this list may delete its records on return.
  void Add(const CShortcutKeyData& key) {
    OwnedShortcuts records;
    for (int i = 0; i < manager->GetShortcuts().GetCount(); ++i)
      records.list.Add(new CShortcutKeyData(*manager->GetShortcuts()[i]));
    records.list.Add(new CShortcutKeyData(key));
    ASSERT_EQ(manager->SetShortcuts(&records.list), 0);
  }
  // The pressed key carries command -1, the value of a record without a command, as the lookup
  // goes by key. Modifiers are given as ctrl, shift, alt, whereas the handler takes shift first.
  int Press(int keyCode, int ctrl = 0, int shift = 0, int alt = 0) {
    CShortcutKeyData key = MakeKey(0xFFFFFFFFu, keyCode, ctrl, shift, alt);
    return manager->HandleKey(&key);
  }
  // One box was shown, and it holds the detail text of the string.
  void ExpectToldOnce(uint32_t detailString) {
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(String(static_cast<int>(detailString)).View()),
              std::u16string::npos);
  }
};

TEST_F(ShortcutManagerTest, TheFirstStartWritesTheDefaultsOutAsTheUsersFileInWriterForm) {
  // Of the five lines two become records: the comment, the blank line and the unknown command are
  // passed over. The lower-case undo line is accepted and comes back as "Undo" with a capital Z
  // and the modifiers it left out written as Off.
  WriteDefault("Resources", kHandWrittenDefault);
  EXPECT_EQ(manager->LoadShortcuts(), 0);
  ASSERT_NE(manager->GetHandler(), nullptr);
  EXPECT_EQ(app.GetShortcutManager(), manager->GetHandler());
  EXPECT_EQ(manager->GetShortcuts().GetCount(), 2);
  EXPECT_EQ(ReadText(CurrentFilePath()),
            u"Undo:\tKey=Z, Ctrl=On, Shift=Off, Alt=Off, \r\n"
            u"Pencil:\tKey=B, Ctrl=Off, Shift=Off, Alt=Off, \r\n");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ShortcutManagerTest, TheLanguagesOwnDefaultWinsOverTheResourceFolders) {
  UseLanguage();
  WriteDefault("Resources", u"Undo:\tKey=Z\r\n");
  // The same folder as in UseLanguage, there written with colons and without the program folder.
  const std::string own = WriteDefault("Resources/Languages/EN", u"Redo:\tKey=Y\r\n");
  tCFRef found;
  ASSERT_EQ(manager->GetDefaultShortcutsFile(&found), 0);
  EXPECT_EQ(found.GetPath().ToNarrow(), own);
  manager->LoadShortcuts();
  ASSERT_EQ(manager->GetShortcuts().GetCount(), 1);
  EXPECT_EQ(static_cast<uint32_t>(manager->GetShortcuts()[0]->command), kRedo);
  // Removing the files one after the other shows the order of the search: the language's folder,
  // then Resources, then a failure.
  std::filesystem::remove(own);
  ASSERT_EQ(manager->GetDefaultShortcutsFile(&found), 0);
  EXPECT_EQ(found.GetPath().ToNarrow(), scratch.Path("program/Resources/defaultshortcuts.sck"));
  std::filesystem::remove(scratch.Path("program/Resources/defaultshortcuts.sck"));
  EXPECT_EQ(manager->GetDefaultShortcutsFile(&found), kResultReadWriteFailed);
  EXPECT_EQ(manager->GetDefaultShortcutsFile(nullptr), kResultBadParameter);
}

TEST_F(ShortcutManagerTest, AnEmptyCurrentFileIsKeptAndTheDefaultNotRead) {
  WriteDefault("Resources", kHandWrittenDefault);
  const std::string current = CurrentFilePath();
  // WriteBytes takes a path below the scratch folder, so that folder's part is cut off the full
  // path. An existing file of zero bytes counts as the user's choice of no shortcuts, unlike a
  // file that is not there.
  WriteBytes(current.substr(scratch.Path().size()), "");
  manager->LoadShortcuts();
  EXPECT_EQ(manager->GetShortcuts().GetCount(), 0);
  EXPECT_EQ(ReadBytes(current), "");
  EXPECT_TRUE(boxes.boxes.empty());
}

// Each line of a file, repeated or not, is a record that the shortcuts pane
// gives a cell: a file larger than any set of keys is not read at the
// start, as the pane reads no such set, and stays as it is.
TEST_F(ShortcutManagerTest, ACurrentFileLargerThanAnyShortcutFileIsToldAndNotRead) {
  std::u16string lines;
  // A UTF-16 unit takes two bytes, hence the doubling. The loop ends with the first text that is
  // over the limit, so the file is too large by less than one line.
  while (static_cast<int64_t>(lines.size()) * 2 <= CTN3ShortcutManager::kLargestShortcutFile)
    lines += u"Undo:\tKey=Z, Ctrl=On, Shift=Off, Alt=Off, \r\n";
  const std::string current = CurrentFilePath();
  WriteBytes(current.substr(scratch.Path().size()), Utf16(lines));
  manager->LoadShortcuts();
  EXPECT_EQ(manager->GetShortcuts().GetCount(), 0);
  // The handler is still put in the application, so the program runs on with an empty list.
  EXPECT_EQ(app.GetShortcutManager(), manager->GetHandler());
  ExpectToldOnce(3000000214u);
  EXPECT_EQ(ReadText(current), lines);
}

TEST_F(ShortcutManagerTest, SavingAnEmptyListLeavesAnEmptyFileThatTheNextStartKeeps) {
  WriteDefault("Resources", kHandWrittenDefault);
  manager->LoadShortcuts();
  manager->RemoveAllShortcuts();
  EXPECT_EQ(manager->SaveCurrentShortcuts(), 0);
  EXPECT_EQ(ReadBytes(CurrentFilePath()), "");
  // The new manager is built before the assignment destroys the old one. Loading comes after that,
  // so it is the new manager's handler that the application ends up with.
  manager = std::make_unique<CTN3ShortcutManager>();
  manager->LoadShortcuts();
  EXPECT_EQ(manager->GetShortcuts().GetCount(), 0);
}

TEST_F(ShortcutManagerTest, WithoutAnyFileTheProgramRunsWithoutShortcutsAndIsTold) {
  manager->LoadShortcuts();
  EXPECT_EQ(manager->GetShortcuts().GetCount(), 0);
  EXPECT_EQ(app.GetShortcutManager(), manager->GetHandler());
  ExpectToldOnce(3000000212u);
  // A failed search for defaults must not leave a current file behind, since even an empty one
  // would be kept at the next start.
  EXPECT_FALSE(std::filesystem::exists(CurrentFilePath()));
}

TEST_F(ShortcutManagerTest, TheHandlerLeavesTheApplicationWithTheManager) {
  manager->LoadShortcuts();
  ASSERT_NE(app.GetShortcutManager(), nullptr);
  // The application holds a plain pointer to the handler, which would dangle if the manager did
  // not take it back.
  manager.reset();
  EXPECT_EQ(app.GetShortcutManager(), nullptr);
}

TEST_F(ShortcutManagerTest, AMatchedKeyIsTakenEvenWhenItsCommandMayNotRun) {
  Add(MakeKey(kFileSave, 'S', 1));
  Add(MakeKey(kUndo, 'Z', 1));
  // The test answers 0 for commands that may not run. Ctrl+S still returns handled, so the press
  // does not go on to the widgets as typing.
  manager->SetCommandShownTest([](uint32_t command) { return command == kFileSave ? 0 : 1; });
  EXPECT_EQ(Press('S', 1), kResultHandled);
  EXPECT_TRUE(ui.executed.empty());
  EXPECT_EQ(Press('Z', 1), kResultHandled);
  ASSERT_EQ(ui.executed.size(), 1u);
  EXPECT_EQ(ui.executed[0], kUndo);
  EXPECT_EQ(ui.requesters[0], manager.get());
  // The modifiers must match exactly: Z without ctrl and Ctrl+Shift+Z both miss the Ctrl+Z record.
  EXPECT_EQ(Press('Z'), 0);
  EXPECT_EQ(Press('Z', 1, 1), 0);
  EXPECT_EQ(ui.executed.size(), 1u);
  EXPECT_EQ(manager->HandleKey(nullptr), kResultBadParameter);
}

// No shown test is set here, yet the command does not reach ExecuteCommand; the press still counts
// as handled.
TEST_F(ShortcutManagerTest, CommandsTheMenusNeverLetAKeyRunAreSwallowed) {
  constexpr int32_t kPrintPreferences = static_cast<int32_t>(0xB2DFA049u);
  Add(MakeKey(kPrintPreferences, 'P', 1));
  EXPECT_EQ(Press('P', 1), kResultHandled);
  EXPECT_TRUE(ui.executed.empty());
}

TEST_F(ShortcutManagerTest, OfTwoRecordsWithOneKeyOnlyTheFirstCounts) {
  Add(MakeKey(kFileSave, 'K', 1, 0, 1));
  Add(MakeKey(kUndo, 'K', 1, 0, 1));
  EXPECT_EQ(Press('K', 1, 0, 1), kResultHandled);
  EXPECT_EQ(ui.executed, std::vector<uint32_t>{kFileSave});
  // Now the first record's command may not run. The search does not go on to undo, so the executed
  // list still holds just the one entry from the first press.
  manager->SetCommandShownTest([](uint32_t command) { return command == kFileSave ? 0 : 1; });
  EXPECT_EQ(Press('K', 1, 0, 1), kResultHandled);
  EXPECT_EQ(ui.executed, std::vector<uint32_t>{kFileSave});
}

TEST_F(ShortcutManagerTest, APressedBackspaceRunsTheCommandOfDelete) {
  Add(MakeKey(kUndo, kKeyCodeDelete, 1));
  // The pressed key is the asking side of the comparison, the side on which backspace passes for
  // delete.
  EXPECT_EQ(Press(CShortcutKeyData::kBackspace, 1), kResultHandled);
  EXPECT_EQ(ui.executed, std::vector<uint32_t>{kUndo});
}

// A file line without a key reads as a record of code 0, the code of every
// key that types no character (F13, Pause, the media keys): such a press
// runs nothing and goes on to the widgets.
TEST_F(ShortcutManagerTest, AKeyThatTypesNoCharacterRunsNoKeylessRecord) {
  ASSERT_EQ(Read(Utf16(u"File Save:\tCtrl=On\r\nUndo:\r\n")), 0);
  ASSERT_EQ(manager->GetShortcuts().GetCount(), 2);
  // Both presses would match a record exactly, code 0 with ctrl and code 0 without, so it is the
  // missing key code that must rule them out.
  EXPECT_EQ(Press(0, 1), 0);
  EXPECT_EQ(Press(0), 0);
  EXPECT_TRUE(ui.executed.empty());
}

TEST_F(ShortcutManagerTest, CommandsFindTheirFirstKeyInThePlainRangeOnly) {
  constexpr uint32_t kFirstParamCommand = 0xB2DFA13Cu;
  Add(MakeKey(kUndo, 'Z', 1));
  Add(MakeKey(kUndo, 'U'));
  Add(MakeKey(kRedo, kKeyCodeF1 + 4));
  Add(MakeKey(kFirstParamCommand, 'P'));
  ASSERT_NE(manager->FindShortcut(static_cast<int32_t>(kUndo)), nullptr);
  // Undo has two records, and the earlier one, Z, is the answer.
  EXPECT_EQ(manager->FindShortcut(static_cast<int32_t>(kUndo))->GetKeyCode(), 'Z');
  // This command has a record with the key P, but its id lies outside the range that the lookup
  // serves.
  EXPECT_EQ(manager->FindShortcut(static_cast<int32_t>(kFirstParamCommand)), nullptr);
  EXPECT_EQ(manager->FindShortcut(static_cast<int32_t>(kPencil)), nullptr);
  // The interface manager's momentary flips watch the key itself.
  EXPECT_EQ(ui.FindShortcutKey(kRedo), 0);
  ui.SetShortcutKeys(manager.get());
  // The answer is the platform's code for F5, not the framework's code kept in the record.
  EXPECT_EQ(ui.FindShortcutKey(kRedo), platform::kKeyF1 + 4);
  EXPECT_EQ(ui.FindShortcutKey(kPencil), 0);
  EXPECT_EQ(GetShortcutManager(&ui), manager.get());
  // The interface manager outlives the shortcut manager, so its pointer is cleared before TearDown
  // deletes the latter.
  ui.SetShortcutKeys(nullptr);
}

TEST_F(ShortcutManagerTest, SetShortcutsCopiesTheRecordsAndSkipsEmptySlots) {
  Add(MakeKey(kPencil, 'B'));
  OwnedShortcuts given;
  given.list.Add(new CShortcutKeyData(MakeKey(kUndo, 'Z', 1)));
  given.list.Add(nullptr);
  given.list.Add(new CShortcutKeyData(MakeKey(kRedo, 'Y', 1)));
  ASSERT_EQ(manager->SetShortcuts(&given.list), 0);
  const ShortcutList& held = manager->GetShortcuts();
  ASSERT_EQ(held.GetCount(), 2);
  // Different pointers show that the records were copied, so the caller goes on owning its own.
  // The earlier pencil record is gone and the null slot left no gap: two records remain.
  EXPECT_NE(held[0], given.list[0]);
  EXPECT_EQ(static_cast<uint32_t>(held[1]->command), kRedo);
  // A null list is refused and changes nothing; held refers to the manager's live list, so the
  // count is a fresh one.
  EXPECT_EQ(manager->SetShortcuts(nullptr), kResultBadParameter);
  EXPECT_EQ(held.GetCount(), 2);
}

}  // namespace
