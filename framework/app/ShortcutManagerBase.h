#pragma once
#include "framework/base/CmdTarget.h"

// The framework base of the program's shortcut handler. The window
// procedure offers it every key press first; it drops modifier keys, turns
// the virtual key into the framework's key code, reads Shift, Ctrl and Alt
// and offers the result to HandleShortcut. An answer of 2 consumes the key.
class CShortcutManagerBase : public tCCmdTarget {
 public:
  CShortcutManagerBase() = default;
  // Clears the application's shortcut manager when it is this one.
  ~CShortcutManagerBase() override;

  // 2 when the key was consumed.
  virtual int OnKeyDown(int virtualKey);
  // 2 when the shortcut was run, 0 when the key is no shortcut.
  virtual int HandleShortcut(int keyCode, int shift, int ctrl, int alt);

  int IsHandled() const { return m_handled; }
  void ClearHandled() { m_handled = 0; }
  int GetPassThrough() const { return m_passThrough; }
  void SetPassThrough(int on) { m_passThrough = on; }

 private:
  int m_handled = 0;
  // Keys are offered even while a modal backdrop is open.
  int m_passThrough = 0;
};

// The key code of a shortcut key: the special keys' codes, else the key's
// character in the keyboard layout (letters upper-case), 0 for none.
int ShortcutKeyCode(int virtualKey);
