/*
 * Captures a key combination in a small dialog and keeps it in the custom data, which both capture
 * and display work from. Refresh lays the dialog out, shows the stored key and turns on
 * pass-through in the shortcut handler. OnKey then stores each accepted key through
 * SetCapturedKey, which renews the text through UpdateKeyText. Closing or destroying the dialog
 * turns pass-through off again; without that the handler would stay in this mode after the dialog
 * is gone.
 */
#include "settings/shortcuts/AssignShortcutDialog.h"

#include "framework/app/AppBase.h"
#include "framework/app/KeyCodes.h"
#include "framework/base/Result.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "settings/shortcuts/ShortcutHandler.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kSpace = 32;
// F13 to F20: keys of the widgets' key events, never a shortcut. A key that
// types no character arrives as kNoKeyCode: no file can keep it.
constexpr int kFirstUnassignableKey = -236;
// Both ends are included: the eight codes from -236 to -229 are refused, while -228 passes this
// test.
constexpr int kLastUnassignableKey = -229;

tCString PromptPart(int part) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, CTN3AssignShortcutDialog::kPromptString, part);
  return text;
}

}  // namespace

CTN3AssignShortcutDialog::CTN3AssignShortcutDialog() {
  m_paneId = kPaneId;
  m_releaseAfterClose = 1;
}

CTN3AssignShortcutDialog::~CTN3AssignShortcutDialog() { SetCapturing(0); }

int CTN3AssignShortcutDialog::DestroyWidgets() {
  // Cleared because the widget belongs to the content and goes with it. The next Refresh looks it
  // up again by its id.
  m_keyText = nullptr;
  return CTN3YesNoDialog::DestroyWidgets();
}

void CTN3AssignShortcutDialog::SetCapturing(int on) {
  // Ending a capture that is not running does nothing, so OnClosed and the destructor can both ask
  // for it. The flag changes only after a handler has been told, and so stays 0 when there was
  // none to start with.
  if (!on && !m_capturing) return;
  CTN3ShortcutManager* manager = GetShortcutManager(GetOwningUIManager());
  CTN3ShortcutHandler* handler = manager ? manager->GetHandler() : nullptr;
  if (!handler) return;
  handler->SetPassThrough(on);
  m_capturing = on;
}

int CTN3AssignShortcutDialog::Refresh(int transition, int redraw, int64_t first, int64_t second) {
  if (const int result = CTN3YesNoDialog::Refresh(transition, redraw, first, second)) return result;
  if (!m_keyText) m_keyText = dynamic_cast<CTxWidget*>(m_content->FindChildById(kKeyTextId));
  if (m_keyText) {
    if (const CWidget* message = m_content->FindChildById(kMessageId)) {
      // With the message ending at 60 the key text starts at 68; if it is 20 high, the dialog
      // becomes 88 plus the button row. The height is set before the dialog is placed, so the
      // placement works with the final size.
      const int top = message->GetFrame().bottom + kKeyTextGap;
      m_keyText->SetY(static_cast<float>(top), 0);
      SetHeight(top + m_keyText->GetHeight() + kButtonRowHeight, 0);
    }
    UpdateKeyText(0);
  }
  SetCapturing(1);
  PanePlacement placement;
  tCPoint cursor;
  if (CAppBase* app = GetApp()) app->GetCursorPos(cursor);
  placement.x = static_cast<float>(cursor.x);
  placement.y = static_cast<float>(cursor.y);
  m_frame->PlaceOnScreen(placement, kPlacementMonitorAtPoint, 0);
  return 0;
}

int CTN3AssignShortcutDialog::OnClosed(int64_t first, int64_t second) {
  SetCapturing(0);
  return CTN3YesNoDialog::OnClosed(first, second);
}

int CTN3AssignShortcutDialog::OnKey(int keyCode, int shift, int ctrl, int alt) {
  if (keyCode == kKeyCodeEscape) {
    Close(0, 1, 0, 0);
  } else if (keyCode == kEnter) {
    Close(0, 1, kFirstButtonId, 0);
  } else if (keyCode != kNoKeyCode && keyCode != kTab && keyCode != kSpace &&
             (keyCode < kFirstUnassignableKey || keyCode > kLastUnassignableKey)) {
    // Backspace is kept as Delete, so both keys give the same shortcut. The call below takes the
    // modifiers as ctrl, alt, shift, which is not the order in which they arrive here.
    const int key = keyCode == CShortcutKeyData::kBackspace ? CShortcutKeyData::kDelete : keyCode;
    SetCapturedKey(key, ctrl, alt, shift, 1);
  }
  return kResultHandled;
}

// All four entries are written for each key, with 0 for a modifier that is not held, so a plain A
// pressed after Ctrl+Z leaves no Ctrl behind. An entry already in the data is overwritten in
// place, so repeated presses do not pile up duplicates.
int CTN3AssignShortcutDialog::SetCapturedKey(int keyCode, int ctrl, int alt, int shift,
                                             int repaint) {
  const struct {
    int32_t key;
    int value;
  } entries[] = {{kKeyCodeEntry, keyCode},
                 {kCtrlEntry, ctrl ? 1 : 0},
                 {kShiftEntry, shift ? 1 : 0},
                 {kAltEntry, alt ? 1 : 0}};
  tCArray<CTN3YesNoCustomData>& data = GetCustomData();
  for (const auto& entry : entries) {
    // The value's high half is 0, whatever the sign of a key code.
    const int64_t value = static_cast<uint32_t>(entry.value);
    CTN3YesNoCustomData* found = nullptr;
    for (int i = 0; i < data.GetCount() && !found; ++i)
      if (data[i].key == entry.key) found = &data[i];
    if (found) {
      // A key code of -5 is stored as 4294967291, and the cast to int32_t in UpdateKeyText turns
      // it back into -5.
      found->value = value;
      continue;
    }
    CTN3YesNoCustomData added;
    added.key = entry.key;
    added.value = value;
    // A part that cannot be kept is not shown either.
    data.Add(added);
  }
  return UpdateKeyText(repaint);
}

int CTN3AssignShortcutDialog::UpdateKeyText(int repaint) {
  if (!m_keyText) return 0;
  tCString text;
  // The key code's entry alone decides between key and prompt. A modifier without an entry, or
  // with a value other than 1, counts as not held.
  if (const CTN3YesNoCustomData* code = FindCustomData(kKeyCodeEntry)) {
    CShortcutKeyData key;
    const int keyCode = static_cast<int32_t>(code->value);
    // Mapped here as well, because the entry may already be in the custom data without having gone
    // through OnKey.
    key.SetKeyCode(keyCode == CShortcutKeyData::kBackspace ? CShortcutKeyData::kDelete : keyCode);
    const auto held = [this](int32_t entry) {
      const CTN3YesNoCustomData* flag = FindCustomData(entry);
      return flag && flag->value == 1 ? 1 : 0;
    };
    key.ctrl = held(kCtrlEntry);
    key.shift = held(kShiftEntry);
    key.alt = held(kAltEntry);
    text = CTN3ShortcutManager::GetKeyText(&key);
  } else {
    text = PromptPart(0);
    text.Append(PromptPart(1));
  }
  m_keyText->SetText(text, 1, repaint);
  return 0;
}
