#pragma once
#include <cstdint>

// One key assignment: a key pressed with a set of modifiers, and the
// command it runs. The key code is that of keyboard events: a character
// key by the UTF-16 character it types (letters upper-case), the named keys
// by the codes of framework/app/KeyCodes.h.
class CShortcutKeyData {
 public:
  static constexpr int kBackspace = 8;
  static constexpr int kDelete = 127;

  CShortcutKeyData() = default;
  CShortcutKeyData(const CShortcutKeyData&) = default;
  CShortcutKeyData& operator=(const CShortcutKeyData&) = default;
  // Owners delete records through this class.
  virtual ~CShortcutKeyData() = default;

  // Equal key codes and modifiers, with this record asking: its Backspace
  // counts as Delete, so a pressed Backspace finds the Delete assignment
  // (the system never stores Backspace). 1 or 0.
  int IsSameKey(CShortcutKeyData other) const;

  // Sets the code and the no-case flag that goes with it.
  void SetKeyCode(int keyCode);
  int GetKeyCode() const { return m_keyCode; }
  int IsNoCase() const { return m_noCase; }

  int32_t shift = 0;
  int32_t ctrl = 0;
  int32_t alt = 0;
  int32_t command = -1;

 private:
  int32_t m_keyCode = 0;
  int32_t m_noCase = 0;
};

// 1 when the character of the low 16 bits of the key code has no separate
// upper- and lower-case forms (digits, punctuation, the named keys), 0 for
// a letter that has them.
int IsCaselessCharacter(int keyCode);
