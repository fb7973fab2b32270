/*
 * Checks the two ways a key becomes text. Display text joins the modifier names and the key's name
 * or character, while shortcut files use their own key names, which must also be read back to the
 * same codes. Names come from the string table, so the tests overwrite entries to see what an
 * unset or doubled name does.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/app/KeyCodes.h"
#include "tests/settings/shortcuts/ShortcutTesting.h"

namespace {

using ShortcutKeyTextTest = ShortcutTest;

std::string Text(const CShortcutKeyData& key) {
  return CTN3ShortcutManager::GetKeyText(&key).ToNarrow();
}

TEST_F(ShortcutKeyTextTest, DisplayTextShowsCtrlShiftAltInThatOrderThenTheKey) {
  // A letter shows as a capital, and F1 plus 11 is F12. For -228 the low 16 bits are 0xFF1C, which
  // is EF BC 9C in UTF-8. A code of 0 leaves just the modifiers.
  const struct {
    CShortcutKeyData key;
    const char* text;
  } cases[] = {
      {MakeKey(0, 'A', 1, 1, 1), "Ctrl+Shift+Alt+A"},
      {MakeKey(0, 'A', 0, 1, 1), "Shift+Alt+A"},
      {MakeKey(0, 'a'), "A"},
      {MakeKey(0, '1', 1), "Ctrl+1"},
      {MakeKey(0, kKeyCodePageUp, 0, 1), "Shift+Page Up"},
      {MakeKey(0, kKeyCodeF1 + 11), "F12"},
      {MakeKey(0, kKeyCodeDelete, 1), "Ctrl+Delete"},
      // Insert has no name: the low 16 bits of its code.
      {MakeKey(0, -228), "\xEF\xBC\x9C"},
      {MakeKey(0, 0, 1), "Ctrl+"},
      {MakeKey(0, 0), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Text(c.key), c.text);
  }
  EXPECT_EQ(CTN3ShortcutManager::GetKeyText(nullptr).ToNarrow(), "");
}

TEST_F(ShortcutKeyTextTest, UnsetModifierNamesFallBackAndAnUnsetKeyNameEmptiesTheText) {
  // These ids exceed the int range, hence the casts. With the modifier names unset the built-in
  // words appear, but an unset name for the up key empties the whole text, modifiers included.
  SetString(static_cast<int>(3000000026u), u"%%unset");
  SetString(static_cast<int>(3000000027u), u"%%unset");
  SetString(static_cast<int>(3000000028u), u"%%unset");
  SetString(static_cast<int>(3000000048u), u"%%unset");
  EXPECT_EQ(Text(MakeKey(0, 'K', 1, 1, 1)), "Ctrl+Shift+Alt+K");
  EXPECT_EQ(Text(MakeKey(0, kKeyCodeUp, 1, 1, 1)), "");
}

TEST_F(ShortcutKeyTextTest, FileKeyNamesMatchExactlyAndTheLowerIdWins) {
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeFromFileText(String(243)), kKeyCodePageUp);
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeFromFileText(String(265)), ' ');
  // Case counts: the texts are in capitals.
  tCString lower = String(243);
  lower.MakeLower();
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeFromFileText(lower), -1);
  tCString padded = String(243);
  padded.Append(u" ");
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeFromFileText(padded), -1);
  // This text is in the table but stands for no key.
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeFromFileText(String(260)), -1);
  // Single characters are not names, so this lookup gives -1 for them too.
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeFromFileText(u"Q"), -1);
  SetString(244, String(243).GetText());
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeFromFileText(String(243)), kKeyCodePageUp);
  // The search ends at 260 with its -1, although 264 now holds the same text.
  SetString(264, String(260).GetText());
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeFromFileText(String(260)), -1);
}

TEST_F(ShortcutKeyTextTest, WrittenKeysAreTheirNamesOrTheirUpperCasedCharacters) {
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeToFileText(kKeyCodeLeft), String(263));
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeToFileText(13), String(242));
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeToFileText(' '), String(265));
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeToFileText('q').ToNarrow(), "Q");
  // 0x10000 does not fit in one 16-bit character, so nothing is written.
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeToFileText(0x10000).ToNarrow(), "");
  SetString(247, u"%%unset");
  EXPECT_EQ(CTN3ShortcutManager::KeyCodeToFileText(kKeyCodeDelete).ToNarrow(), "");
}

}  // namespace
