#pragma once
#include <cstdint>

#include "ui/kit/YesNoDialog.h"

class CTxWidget;

// The small dialog that captures one key combination for the keyboard
// shortcuts pane. While it is open the shortcut handler gives it every key
// before anything else; each key pressed replaces the one shown, Enter
// answers the requester as the first button does, with the key in the
// custom data of the reply, and Esc closes it without an answer.
class CTN3AssignShortcutDialog : public CTN3YesNoDialog {
 public:
  static constexpr int kPaneId = 124820;
  static constexpr int kKeyTextId = 124821;
  // The captured key's entries in the custom data; the pane's own entries
  // beside them are left as they are.
  static constexpr int32_t kKeyCodeEntry = static_cast<int32_t>(0xB2DFA19Eu);
  static constexpr int32_t kCtrlEntry = static_cast<int32_t>(0xB2DFA19Fu);
  static constexpr int32_t kShiftEntry = static_cast<int32_t>(0xB2DFA1A0u);
  static constexpr int32_t kAltEntry = static_cast<int32_t>(0xB2DFA1A1u);
  // Two parts, shown while no key is captured.
  static constexpr int kPromptString = static_cast<int>(3000000414u);
  // The key text stands this far below the message.
  static constexpr int kKeyTextGap = 8;

  CTN3AssignShortcutDialog();
  // A dialog that goes while open ends the capture as well.
  ~CTN3AssignShortcutDialog() override;

  // The yes/no dialog's opening, then the key of the setup (or the prompt)
  // below the message, the capture started and the dialog at the pointer.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnClosed(int64_t first, int64_t second) override;
  int DestroyWidgets() override;

  // One key press while the dialog is open: always 2, so that no key runs
  // a command or reaches another widget meanwhile.
  int OnKey(int keyCode, int shift, int ctrl, int alt);
  // Keeps the key in the custom data and shows it: 0.
  int SetCapturedKey(int keyCode, int ctrl, int alt, int shift, int repaint);
  // Shows the captured key, or the prompt while there is none: 0.
  int UpdateKeyText(int repaint);

 private:
  // Whether the shortcut handler gives its keys to the dialog first.
  void SetCapturing(int on);

  // Not owned: a widget of the content.
  CTxWidget* m_keyText = nullptr;
  int m_capturing = 0;
};
