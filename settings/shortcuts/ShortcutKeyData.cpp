/*
 * Matches a pressed key against a stored one and derives the no-case flag from the key code.
 */
#include "settings/shortcuts/ShortcutKeyData.h"

#include "framework/base/WideString.h"

int CShortcutKeyData::IsSameKey(CShortcutKeyData other) const {
  const int asked = m_keyCode == kBackspace ? kDelete : m_keyCode;
  return asked == other.m_keyCode && shift == other.shift && ctrl == other.ctrl && alt == other.alt
             ? 1
             : 0;
}

void CShortcutKeyData::SetKeyCode(int keyCode) {
  m_keyCode = keyCode;
  m_noCase = IsCaselessCharacter(keyCode);
}

int IsCaselessCharacter(int keyCode) {
  const tChar character = static_cast<tChar>(keyCode & 0xFFFF);
  tCString lower(&character, 1);
  // Lowered, then raised again: "A" gives "a" and "A", so 0; "5" stays "5", so 1.
  lower.MakeLower();
  tCString upper(lower);
  upper.MakeUpper();
  return lower == upper ? 1 : 0;
}
