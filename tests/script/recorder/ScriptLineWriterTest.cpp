/*
 * Checks the pieces of text that recorded lines are built from, and the rules by which a recording
 * manager writes those lines. The formatters are tested alone, without a recording. The recording
 * tests move a clock by hand, so waits come out exact. The manager remembers between calls whether
 * a stroke block is open, when the last event was and whether a refused write has been told, so
 * the order of calls decides what is written.
 */
#include <cstdint>

#include "framework/base/File.h"
#include "script/recorder/ScriptBlockTable.h"
#include "script/recorder/ScriptTextFormats.h"
#include "tests/platform/FullDisk.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

TEST(ScriptTextFormatsTest, WaitTimesCarryMinutesOnlyFromTheFirstWholeMinute) {
  // 65250 ms is one minute and 5250 ms, written 1:5.250s: seconds are not padded, milliseconds
  // have three digits, and minutes never turn into hours. The case of 2^33 ms would come out as
  // 0.000s if the time were cut to 32 bits.
  const std::pair<uint64_t, const char16_t*> cases[] = {
      {0, u"0.000s"},          {250, u"0.250s"},      {999, u"0.999s"},
      {1000, u"1.000s"},       {5007, u"5.007s"},     {59999, u"59.999s"},
      {60000, u"1:0.000s"},    {65250, u"1:5.250s"},  {3600000, u"60:0.000s"},
      {uint64_t{1} << 33, u"143165:34.592s"},
      {~uint64_t{0}, u"307445734561825:51.615s"},
  };
  for (const auto& [milliseconds, text] : cases)
    EXPECT_EQ(CScriptManager::FormatWaitTime(milliseconds), text) << milliseconds;
}

TEST(ScriptTextFormatsTest, QuotedTextIsEscapedBackslashFirst) {
  // Doubling backslashes must come first. Done after the quotes, it would also double the
  // backslash just put before a quote. The percent sign is escaped as well.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"\\\"", u"\\\\\\\""},
      {u"a\tb\nc\rd", u"a\\tb\\nc\\rd"},
      {u"100%", u"100\\%"},
      {u"plain", u"plain"},
  };
  for (const auto& [before, after] : cases) {
    tCString text(before);
    CScriptManager::EscapeQuotedText(text);
    EXPECT_EQ(text, after);
  }
}

TEST(ScriptTextFormatsTest, HexadecimalWordsAreAlwaysElevenCharacters) {
  // The prefix is "0x0", followed by eight upper-case digits padded with zeros, so 0xABCDEF
  // becomes 0x0 and 00ABCDEF.
  EXPECT_EQ(FormatHex32(0), u"0x000000000");
  EXPECT_EQ(FormatHex32(0xFF336699u), u"0x0FF336699");
  EXPECT_EQ(FormatHex32(0xABCDEFu), u"0x000ABCDEF");
  EXPECT_EQ(FormatHex32(0xFFFFFFFFu), u"0x0FFFFFFFF");
}

TEST(ScriptTextFormatsTest, BlockTagsComeFromTheTable) {
  EXPECT_EQ(ScriptBlockTag(8, 1), u"<StrokeEvent>");
  EXPECT_EQ(ScriptBlockTag(17, 0), u"</RandSeed>");
  EXPECT_EQ(ScriptBlockTag(18, 1), u"<>");
  EXPECT_EQ(ScriptBlockTag(-3, 0), u"</>");
  // Each entry must sit at the index equal to its id. Ids without an entry, such as -3, give a tag
  // with an empty name.
  for (int id = 0; id < kScriptBlockCount; ++id) EXPECT_EQ(kScriptBlocks[id].id, id);
}

class ScriptFileKindTest : public ScratchFolderTest {};

TEST_F(ScriptFileKindTest, AScriptIsAnExistingFileWithTheExtensionOfThePattern) {
  const tCString pattern(u"*.tnscript");
  // The upper-case letters show that extensions are compared without regard to case.
  const tCFRef script(Wide(scratch.WriteFile("a.TNScript")));
  const tCFRef other(Wide(scratch.WriteFile("a.txt")));
  const tCFRef bare(Wide(scratch.WriteFile("noextension")));
  const tCFRef missing(Wide(scratch.Path("gone.tnscript")));
  const tCFRef folder(Wide(scratch.Path("home")));
  EXPECT_EQ(IsScriptFileWithPattern(&script, pattern), 1);
  EXPECT_EQ(IsScriptFileWithPattern(&other, pattern), 0);
  EXPECT_EQ(IsScriptFileWithPattern(&bare, pattern), 0);
  EXPECT_EQ(IsScriptFileWithPattern(&missing, pattern), 0);
  EXPECT_EQ(IsScriptFileWithPattern(&folder, pattern), 0);
  EXPECT_EQ(IsScriptFileWithPattern(nullptr, pattern), 0);
  // A pattern of one character names the files without extension.
  EXPECT_EQ(IsScriptFileWithPattern(&bare, u"*"), 1);
  // An existing folder counts too, so with the first pattern it failed only for want of an
  // extension.
  EXPECT_EQ(IsScriptFileWithPattern(&folder, u"*"), 1);
  EXPECT_EQ(IsScriptFileWithPattern(&script, u"*"), 0);
  // Without an application there is no pattern text at all.
  EXPECT_EQ(IsScriptFile(&bare), 1);
  EXPECT_EQ(IsScriptFile(&script), 0);
}

using ScriptLineWriterTest = ScriptRecordingTest;

TEST_F(ScriptLineWriterTest, AnOpenStrokeBlockIsClosedOnceBeforeTheNextEvent) {
  // Zero means a stroke block is still open. The first event writes the closing line and sets the
  // flag, so the second event does not write it again.
  manager->SetStrokeBlockClosed(0);
  manager->RecordGenericCommand(u"SetToolWeight", u"real", u"0.5");
  clock.AdvanceMilliseconds(65250);
  manager->RecordCommandId(u"CID_Undo");
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{
                         u"</StrokeEvent>\t\t// Close stroke block",
                         u"Wait: 0.000s\tEvType: Command\tCommandID: SetToolWeight\tParamType: "
                         u"real\tValue: { 0.5 }",
                         u"Wait: 1:5.250s\tEvType: Command\tCommandID: CID_Undo",
                     }));
  EXPECT_EQ(manager->IsStrokeBlockClosed(), 1);
}

TEST_F(ScriptLineWriterTest, APauseIsNeverRecordedAsAWait) {
  tCString head;
  manager->BeginCommandEvent(head);
  clock.AdvanceMilliseconds(2000);
  manager->SetPaused(1);
  clock.AdvanceMilliseconds(90000);
  manager->SetPaused(0);
  clock.AdvanceMilliseconds(30);
  // The first event after a pause waits 0: the 2000 ms before the pause and the 30 ms after it are
  // dropped along with the pause itself. Counting starts again from this event.
  EXPECT_EQ(manager->BeginCommandEvent(head), u"Wait: 0.000s\tEvType: Command");
  clock.AdvanceMilliseconds(30);
  EXPECT_EQ(manager->RecordWait(head), u"Wait: 0.030s");
}

// Events the disk refuses are no longer silently missing from the script:
// the painter hears of it once for the recording, and again for a new one.
TEST_F(ScriptLineWriterTest, ARefusedLineIsToldOncePerRecordingFile) {
  manager->RecordCommandId(u"CID_Undo");
  EXPECT_EQ(host.refusalsTold, 0);
  {
    // Writes fail only while this object lives, so the scope limits the refusals. Several lines
    // are refused inside it, yet the host is told once.
    const CFullDisk full;
    manager->SetStrokeBlockClosed(0);
    manager->RecordCommandId(u"CID_Undo");
    EXPECT_NE(manager->WriteLine(u"line"), kResultSuccess);
  }
  EXPECT_EQ(host.refusalsTold, 1);
  EXPECT_EQ(manager->WriteLine(u"line"), kResultSuccess);
  // Both objects are handed to the manager, and the test does not delete them. Setting a new
  // recording file allows the next refusal to be told again.
  auto* next = new tCFile();
  auto* reference = new tCFRef(Wide(scratch.Path("next.tmp")));
  ASSERT_EQ(next->Open(reference, kFileWrite), kResultSuccess);
  manager->SetRecordingFile(next, reference);
  {
    const CFullDisk full;
    EXPECT_NE(manager->WriteLine(u"line"), kResultSuccess);
  }
  EXPECT_EQ(host.refusalsTold, 2);
}

TEST_F(ScriptLineWriterTest, WithoutARecordingFileALineFailsInsteadOfCrashing) {
  manager->SetRecordingFile(nullptr, nullptr);
  EXPECT_EQ(manager->WriteLine(u"line"), kResultInvalidFile);
}

}  // namespace
