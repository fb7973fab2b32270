#include "framework/app/AppBase.h"
#include "framework/app/ShortcutManagerBase.h"
#include "framework/app/WindowBase.h"
#include "framework/widgets/Backdrop.h"
#include "platform/MessageQueue.h"
#include "ui/manager/ShortcutKeys.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMessageFlipStarting = 0xFF00111Eu;
constexpr uint32_t kMessageFlipHorizontal = 0xFF001059u;
constexpr uint32_t kMessageFlipVertical = 0xFF00105Au;
// Payload 0 when a view change begins, 1 when it ends.
constexpr uint32_t kMessageViewChange = 0xFF001087u;
constexpr int kVirtualKeys = 256;

}  // namespace

// The key that gives the shortcut's key code, found by running the key
// presses' own translation over every key.
int CTN3UIManager::FindShortcutKey(uint32_t command) {
  const int keyCode =
      m_shortcutKeys ? m_shortcutKeys->FindShortcutKeyCode(static_cast<int32_t>(command)) : 0;
  if (!keyCode) return 0;
  for (int virtualKey = 1; virtualKey < kVirtualKeys; ++virtualKey)
    if (ShortcutKeyCode(virtualKey) == keyCode) return virtualKey;
  return 0;
}

// A key release that never arrives (the program lost the keyboard) would
// keep the loop running: losing activation ends the flip as well.
int CTN3UIManager::TemporaryFlip(uint32_t command) {
  if (m_flipHeld) return 0;
  m_flipHeld = 1;
  const int key = FindShortcutKey(command);
  if (key) {
    const uint32_t flip =
        command == kTemporaryHFlipCommand ? kMessageFlipHorizontal : kMessageFlipVertical;
    SendToBackdrop(kMessageFlipStarting, this, 0);
    int32_t flipped = 1;
    SendToBackbone(flip, this, PayloadOf(&flipped));
    SendToBackbone(kMessageViewChange, this, 0);
    CAppBase* const app = GetApp();
    while (app && app->IsKeyDown(key) && IsApplicationActive() && !app->IsQuitting())
      app->PumpMessage();
    if (m_backdrop) m_backdrop->HoldPresent(1);
    flipped = 0;
    SendToBackbone(flip, this, PayloadOf(&flipped));
    SendToBackbone(kMessageViewChange, this, 1);
    // The redraw the view change asked for; the pump would wait for one
    // that is not there.
    platform::Message waiting;
    if (app && platform::PeekMessage(waiting, {}, false)) app->PumpMessage();
    if (m_backdrop) {
      m_backdrop->HoldPresent(0);
      m_backdrop->Present();
    }
  }
  m_flipHeld = 0;
  return 0;
}
