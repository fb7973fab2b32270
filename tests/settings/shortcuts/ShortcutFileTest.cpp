/*
 * Checks the text format of shortcut files in both directions: what the writer puts out, what the
 * reader accepts, and what happens when either cannot do its work. A line names a command, then a
 * colon and a list of Key, Ctrl, Shift and Alt settings. The reader is lenient and passes over
 * lines it cannot use, while the writer keeps to one fixed form. The command names and keywords
 * come from string resources, and a failed write must leave the earlier file untouched.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "framework/app/KeyCodes.h"
#include "framework/base/Result.h"
#include "tests/settings/shortcuts/ShortcutTesting.h"

namespace {

using ShortcutFileTest = ShortcutTest;

// The modifiers stand in the order Ctrl, Shift, Alt, the same as in the arguments of MakeKey.
struct SExpected {
  uint32_t command;
  int keyCode;
  int ctrl;
  int shift;
  int alt;
};

void ExpectRecords(const ShortcutList& list, const std::vector<SExpected>& expected) {
  // Stops before the loop when the counts differ, as expected would otherwise be indexed past its
  // end. It leaves this helper only; the calling test goes on.
  ASSERT_EQ(list.GetCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < list.GetCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<uint32_t>(list[i]->command), expected[i].command);
    EXPECT_EQ(list[i]->GetKeyCode(), expected[i].keyCode);
    EXPECT_EQ(list[i]->ctrl, expected[i].ctrl);
    EXPECT_EQ(list[i]->shift, expected[i].shift);
    EXPECT_EQ(list[i]->alt, expected[i].alt);
    EXPECT_EQ(list[i]->IsNoCase(), IsCaselessCharacter(expected[i].keyCode));
  }
}

TEST_F(ShortcutFileTest, TheWriterWritesOneLineARecordInItsOwnForm) {
  OwnedShortcuts records;
  // Four records go in and three lines come out: the File Save record has Ctrl but key 0, and is
  // not written.
  for (const CShortcutKeyData& key : {MakeKey(kUndo, 'Z', 1), MakeKey(kRedo, 'Z', 1, 1),
                                      MakeKey(kPencil, ','), MakeKey(kFileSave, 0, 1)})
    records.list.Add(new CShortcutKeyData(key));
  const std::string path = scratch.Path("written.sck");
  EXPECT_EQ(Write(path, &records.list), 0);
  // In "Key=,," the first comma is the key and the second the separator.
  EXPECT_EQ(ReadText(path),
            u"Undo:\tKey=Z, Ctrl=On, Shift=Off, Alt=Off, \r\n"
            u"Redo:\tKey=Z, Ctrl=On, Shift=On, Alt=Off, \r\n"
            u"Pencil:\tKey=,, Ctrl=Off, Shift=Off, Alt=Off, \r\n");
  EXPECT_TRUE(boxes.boxes.empty());
}

// Every key the file can name comes back, the space and the comma too.
TEST_F(ShortcutFileTest, EveryWritableKeyReadsBackAsWritten) {
  std::vector<int> keys = {9,
                           13,
                           kKeyCodePageUp,
                           kKeyCodePageDown,
                           kKeyCodeHome,
                           kKeyCodeEnd,
                           kKeyCodeDelete,
                           kKeyCodeUp,
                           kKeyCodeDown,
                           kKeyCodeLeft,
                           kKeyCodeRight,
                           ',',
                           ' '};
  for (int f = 0; f < 12; ++f) keys.push_back(kKeyCodeF1 + f);
  for (int c = 'A'; c <= 'Z'; ++c) keys.push_back(c);
  for (int c = '0'; c <= '9'; ++c) keys.push_back(c);
  OwnedShortcuts records;
  std::vector<SExpected> expected;
  for (size_t i = 0; i < keys.size(); ++i) {
    // The three flags are the low bits of i, so the keys run through all eight combinations. For i
    // = 5 that is Ctrl on, Shift off, Alt on.
    const int ctrl = i % 2, shift = (i / 2) % 2, alt = (i / 4) % 2;
    // Every third record is Pencil, so the same command appears many times with different keys and
    // none of them may be merged.
    const uint32_t command = i % 3 ? kUndo : kPencil;
    records.list.Add(new CShortcutKeyData(MakeKey(command, keys[i], ctrl, shift, alt)));
    expected.push_back({command, keys[i], ctrl, shift, alt});
  }
  const std::string path = scratch.Path("all.sck");
  ASSERT_EQ(Write(path, &records.list), 0);
  EXPECT_EQ(Read(ReadBytes(path)), 0);
  ExpectRecords(manager->GetShortcuts(), expected);
}

TEST_F(ShortcutFileTest, TheReaderTakesTheLenientForms) {
  // Names and keywords match in any case, with blanks around them and settings in any order.
  // "Shift=yes" is not "On" and stays off. A name without a colon or without a key still gives a
  // record with key 0, but "Key=QQ", an unknown name and a commented line give none.
  const std::u16string text =
      u"\uFEFF// a comment line\r\n"
      u"\r\n"
      u"   \t  undo  :  key=z, ctrl=on\n"
      u"Redo:\tAlt=On, Shift=yes, Ctrl=On, Key=Y\r\n"
      u"File Save\n"
      u"Pencil:Ctrl=On\n"
      u"Knife:\tKey=f12, Shift=On\n"
      u"Knife:\tKey="
      u"\u00e9"
      u"\n"
      u"// Undo:\tKey=Q\n"
      u"Undo:\tKey=QQ\n"
      u"Not A Command:\tKey=Q\n"
      u"Undo:\tKey=,, Shift=On\n";
  EXPECT_EQ(Read(Utf16(text)), 0);
  constexpr uint32_t kKnife = 0xB2DFA06Bu;
  // Letters come back as capitals, so "z" is 'Z' and 0x00E9 becomes 0x00C9. F12 is eleven codes
  // after F1.
  ExpectRecords(manager->GetShortcuts(), {{kUndo, 'Z', 1, 0, 0},
                                          {kRedo, 'Y', 1, 0, 1},
                                          {kFileSave, 0, 0, 0, 0},
                                          {kPencil, 0, 1, 0, 0},
                                          {kKnife, kKeyCodeF1 + 11, 0, 1, 0},
                                          {kKnife, 0x00C9, 0, 0, 0},
                                          {kUndo, ',', 0, 1, 0}});
}

TEST_F(ShortcutFileTest, ASwappedByteOrderMarkSwitchesTheReading) {
  std::u16string text = u"Undo:\tKey=Z, Ctrl=On\r\n";
  // Swaps the two bytes of each unit, so the text matches the FE FF mark put before it.
  for (char16_t& unit : text) unit = static_cast<char16_t>((unit << 8) | (unit >> 8));
  EXPECT_EQ(Read("\xFE\xFF" + Utf16(text)), 0);
  ExpectRecords(manager->GetShortcuts(), {{kUndo, 'Z', 1, 0, 0}});
}

TEST_F(ShortcutFileTest, BackspaceIsNeverStored) {
  // The Ctrl setting does not save the first line: it leaves no record at all, and the next line
  // is read as usual.
  EXPECT_EQ(Read(Utf16(u"Undo:\tKey=\b, Ctrl=On\r\nRedo:\tKey=Y\r\n")), 0);
  ExpectRecords(manager->GetShortcuts(), {{kRedo, 'Y', 0, 0, 0}});
}

TEST_F(ShortcutFileTest, GroupHeadersAndSeparatorsTakeNoKeys) {
  // Names that start with ">" or are a lone "-" take no record even when a key is given.
  EXPECT_EQ(Read(Utf16(u">File Commands:\tKey=A\r\n-:\tKey=B\r\n>Tool Commands\r\n"
                       u"Pencil:\tKey=C\r\n")),
            0);
  ExpectRecords(manager->GetShortcuts(), {{kPencil, 'C', 0, 0, 0}});
}

// Shortcut files come from anywhere: whatever they hold, the reader ends
// without a fault and keeps every record before and after the odd part.
TEST_F(ShortcutFileTest, OddContentIsPassedOverAndKeepsTheOtherRecords) {
  const std::string first = Utf16(u"Undo:\tKey=Z, Ctrl=On\r\n");
  const std::string last = Utf16(u"Redo:\tKey=Y, Ctrl=On\r\n");
  // Each middle part stands between two good lines, and end comes after the last one.
  const struct {
    const char* name;
    std::string middle;
    std::string end;
  } cases[] = {
      {"an odd byte at the end", "", "\x41"},
      {"a mark inside a name", Utf16(u"Pen\uFEFFcil:\tKey=B\r\n"), ""},
      {"a nul unit ends a line", Utf16(std::u16string(u"Pencil:\tKey=B", 13) + u'\0'), ""},
      {"a line of a megabyte", Utf16(std::u16string(1 << 20, u'x') + u"\r\n"), ""},
      {"lone surrogates", Utf16(u"\xD800Pencil:\tKey=\xDC00\r\nKnife\xDFFF:\tKey=Q\r\n"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(first + c.middle + last + c.end), 0);
    const ShortcutList& read = manager->GetShortcuts();
    // The count is a lower bound, because an odd line may or may not yield a record of its own.
    // The first and last records must be the good ones.
    ASSERT_GE(read.GetCount(), 2);
    EXPECT_EQ(static_cast<uint32_t>(read[0]->command), kUndo);
    EXPECT_EQ(static_cast<uint32_t>(read[read.GetCount() - 1]->command), kRedo);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ShortcutFileTest, AnUnsetKeywordStopsBothBeforeAnythingIsTouched) {
  EXPECT_EQ(Read(Utf16(u"Undo:\tKey=Z\r\n")), 0);
  const std::string path = WriteBytes("kept.sck", "kept");
  for (const int keyword : {235, 236, 237, 238, 239}) {
    SCOPED_TRACE(keyword);
    // Keeps the text so that it can be put back below; that way one keyword at a time is unset.
    const tCString text = String(keyword);
    SetString(keyword, u"%%unset");
    // Had the reader cleared the list before looking up its keywords, the Undo record checked at
    // the end would be gone.
    EXPECT_EQ(Read(Utf16(u"Redo:\tKey=Y\r\n")), kResultResourceNotFound);
    EXPECT_EQ(Write(path), kResultResourceNotFound);
    SetString(keyword, text.GetText());
  }
  // This string is tried with the writer alone.
  SetString(240, u"%%unset");
  EXPECT_EQ(Write(path), kResultResourceNotFound);
  ExpectRecords(manager->GetShortcuts(), {{kUndo, 'Z', 0, 0, 0}});
  // The old content shows that the writer gave up before opening the file for writing.
  EXPECT_EQ(ReadBytes(path), "kept");
}

TEST_F(ShortcutFileTest, ACallersListIsAppendedToAndTheOwnListReplaced) {
  OwnedShortcuts records;
  records.list.Add(new CShortcutKeyData(MakeKey(kPencil, 'B')));
  // A list passed in keeps what it held and gets the new records at its end. Without one, the
  // manager's own list is replaced, so the second of the two reads below leaves just Redo.
  EXPECT_EQ(Read(Utf16(u"Undo:\tKey=Z\r\n"), &records.list), 0);
  ExpectRecords(records.list, {{kPencil, 'B', 0, 0, 0}, {kUndo, 'Z', 0, 0, 0}});
  EXPECT_EQ(Read(Utf16(u"Undo:\tKey=Z\r\n")), 0);
  EXPECT_EQ(Read(Utf16(u"Redo:\tKey=Y\r\n")), 0);
  ExpectRecords(manager->GetShortcuts(), {{kRedo, 'Y', 0, 0, 0}});
  EXPECT_EQ(manager->ReadShortcutFile(nullptr, nullptr), kResultBadParameter);
}

// A save that cannot finish (here the disk takes no more bytes) leaves the
// file as it was, and says so once.
TEST_F(ShortcutFileTest, AWriteThatCannotFinishLeavesTheOldFileWhole) {
  const std::string path = scratch.Path("current.sck");
  OwnedShortcuts old;
  old.list.Add(new CShortcutKeyData(MakeKey(kUndo, 'Z', 1)));
  ASSERT_EQ(Write(path, &old.list), 0);
  const std::string before = ReadBytes(path);
  OwnedShortcuts many;
  // At 45 characters a line these records need 9000 characters, far beyond the 100 bytes of room
  // the limit leaves over the old size.
  for (int i = 0; i < 200; ++i) many.list.Add(new CShortcutKeyData(MakeKey(kRedo, 'A' + i % 26)));
  struct sigaction ignore {};
  // By default this signal ends the process when a write passes the size limit; ignored, it lets
  // the write fail with an error instead.
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Just the soft limit is lowered. With the hard limit kept, the process may raise it again
  // without special rights.
  const rlimit small{static_cast<rlim_t>(before.size() + 100), limit.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  const int result = Write(path, &many.list);
  // Restored before the checks, so the limit does not reach other files the test program writes.
  setrlimit(RLIMIT_FSIZE, &limit);
  sigaction(SIGXFSZ, &previous, nullptr);
  // The result is 0 even though nothing was saved; the user learns of the failure from the one
  // message box.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(path), before);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(String(static_cast<int>(3000000239u)).View()),
            std::u16string::npos);
}

}  // namespace
