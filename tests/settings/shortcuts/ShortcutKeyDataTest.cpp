/*
 * Checks the key record by itself, without a manager: what a new record holds, which pairs count
 * as the same key and which key codes have no upper and lower form.
 */
#include <gtest/gtest.h>

#include "settings/shortcuts/ShortcutKeyData.h"
#include "tests/settings/shortcuts/ShortcutTesting.h"

namespace {

TEST(ShortcutKeyDataTest, ANewRecordHoldsNoKeyAndNoCommand) {
  const CShortcutKeyData key;
  EXPECT_EQ(key.command, -1);
  EXPECT_EQ(key.GetKeyCode(), 0);
  EXPECT_EQ(key.shift + key.ctrl + key.alt, 0);
}

TEST(ShortcutKeyDataTest, SameKeyComparesCodeAndModifiersWithBackspaceAskingAsDelete) {
  struct SCase {
    const char* name;
    CShortcutKeyData asking;
    CShortcutKeyData stored;
    int same;
  };
  // The commands of the first pair differ and it still matches, so only the key counts. The match
  // is one-way: an asking 8 fits a stored 127, but an asking 127 does not fit a stored 8.
  const SCase cases[] = {
      {"equal", MakeKey(1, 'S', 1), MakeKey(2, 'S', 1), 1},
      {"ctrl differs", MakeKey(1, 'S', 1), MakeKey(1, 'S', 0), 0},
      {"shift differs", MakeKey(1, 'S', 1, 1), MakeKey(1, 'S', 1, 0), 0},
      {"alt differs", MakeKey(1, 'S', 0, 0, 1), MakeKey(1, 'S'), 0},
      {"code differs", MakeKey(1, 'S'), MakeKey(1, 'T'), 0},
      {"backspace asks as delete", MakeKey(1, 8, 1), MakeKey(1, 127, 1), 1},
      {"delete is not a stored backspace", MakeKey(1, 127), MakeKey(1, 8), 0},
      {"backspace with other modifiers", MakeKey(1, 8, 1), MakeKey(1, 127), 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.asking.IsSameKey(c.stored), c.same);
  }
}

TEST(ShortcutKeyDataTest, CaselessCharactersAreThoseWithoutTwoForms) {
  const struct {
    int keyCode;
    int caseless;
  } cases[] = {{'A', 0}, {'a', 0}, {'1', 1}, {',', 1}, {' ', 1}, {-256, 1}, {0, 1}, {0x00E9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyCode);
    EXPECT_EQ(IsCaselessCharacter(c.keyCode), c.caseless);
    CShortcutKeyData key;
    key.SetKeyCode(c.keyCode);
    // The record must give the same answer as the free function for the code it was given.
    EXPECT_EQ(key.IsNoCase(), c.caseless);
  }
}

}  // namespace
