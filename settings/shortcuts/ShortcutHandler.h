#pragma once
#include <cstdint>

#include "framework/app/ShortcutManagerBase.h"

class CTN3ShortcutManager;

// The application's shortcut handler: every key press of the main window
// comes here first. The open assign dialog (while it captures, keys are
// offered even with a dialog open), a touch gesture on the canvas,
// text being edited and the selection tool's arrow keys have it before the
// shortcut manager's assignments.
class CTN3ShortcutHandler : public CShortcutManagerBase {
 public:
  // Sent to the backbone with the address of two floats, the arrow key's
  // offset, for the selection tool.
  static constexpr uint32_t kMessageSelectionNudge = 0xFF001108u;
  // Asked of the backdrop: 1 while a text layer is edited under the
  // transform overlay.
  static constexpr uint32_t kQueryOverlayTextEditing = 0xFF001120u;

  // 6 for none.
  int SetManager(CTN3ShortcutManager* manager);
  CTN3ShortcutManager* GetManager() const { return m_manager; }

  // 2 when the key was taken, 0 when it goes on to the widgets.
  int HandleShortcut(int keyCode, int shift, int ctrl, int alt) override;

 private:
  // 1 while a stroke, a gesture or text editing wants every key for itself.
  int IsKeyboardClaimed();

  // Not owned: the manager owns the handler.
  CTN3ShortcutManager* m_manager = nullptr;
};
