#include "framework/app/ShortcutManagerBase.h"

#include "framework/app/AppBase.h"
#include "framework/app/WindowBackdrop.h"
#include "framework/app/KeyCodes.h"
#include "platform/Backend.h"
#include "platform/VirtualKeys.h"

namespace {

constexpr int kInsertKeyCode = -228;

bool IsModifierKey(int virtualKey) {
  switch (virtualKey) {
    case platform::kKeyShift:
    case platform::kKeyControl:
    case platform::kKeyMenu:
    case 91:  // the left and right Windows keys
    case 92:
      return true;
    default:
      return virtualKey >= 160 && virtualKey <= 165;  // left and right Shift, Ctrl, Alt
  }
}

}  // namespace

int ShortcutKeyCode(int virtualKey) {
  using namespace platform;
  if (virtualKey == kKeyInsert) return kInsertKeyCode;
  if (virtualKey == kKeyDelete) return kKeyCodeDelete;
  if (virtualKey >= kKeyF1 && virtualKey <= kKeyF1 + 11) return kKeyCodeF1 + (virtualKey - kKeyF1);
  // The arrows, Home, End, Page Up and Page Down as the window procedure
  // gives them.
  if (virtualKey >= kKeyPageUp && virtualKey <= kKeyDown)
    return KeyCodeForVirtualKey(virtualKey, SKeyModifiers());
  Backend* backend = GetBackend();
  return backend ? backend->GetKeyCharacter(virtualKey) : 0;
}

CShortcutManagerBase::~CShortcutManagerBase() {
  CAppBase* app = GetApp();
  if (app && app->GetShortcutManager() == this) app->SetShortcutManager(nullptr);
}

int CShortcutManagerBase::HandleShortcut(int, int, int, int) { return 0; }

int CShortcutManagerBase::OnKeyDown(int virtualKey) {
  if (IsModifierKey(virtualKey)) return 0;
  const int code = ShortcutKeyCode(virtualKey);
  if (!m_passThrough && GetTopBackdrop()) return 0;
  // The application answers the modifiers held with the key.
  int shift = 0, ctrl = 0, alt = 0;
  if (CAppBase* app = GetApp()) {
    shift = app->IsShiftDown();
    ctrl = app->IsControlDown();
    alt = app->IsAltDown();
  }
  const int result = HandleShortcut(code, shift, ctrl, alt);
  m_handled = result == kResultHandled ? 1 : 0;
  return result;
}
