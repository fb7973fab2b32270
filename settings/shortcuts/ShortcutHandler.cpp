/*
 * Settles who gets a key press: the assign dialog, the widgets, the selection tool or the
 * manager's assignments, tried in a fixed order in which the first match ends the search. The
 * state this depends on is not kept here but asked for by message at each key press, the answer
 * landing in a local variable whose starting value stands when nobody replies. SetManager has to
 * come first, since without a manager every key is answered with 0.
 */
#include "settings/shortcuts/ShortcutHandler.h"

#include "canvas/Canvas.h"
#include "framework/app/KeyCodes.h"
#include "framework/base/Result.h"
#include "paint/ToolIds.h"
#include "paint/layers/LayerMessages.h"
#include "settings/shortcuts/AssignShortcutDialog.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/manager/UIManager.h"

namespace {

// The selection tool's step for an arrow key, ten times as far with Shift.
bool ArrowOffset(int keyCode, int shift, float offset[2]) {
  // Both axes start at zero, so an arrow moves along one only: Shift with Left gives -10, 0.
  offset[0] = offset[1] = 0.0f;
  switch (keyCode) {
    case kKeyCodeLeft:
      offset[0] = -1.0f;
      break;
    case kKeyCodeRight:
      offset[0] = 1.0f;
      break;
    case kKeyCodeUp:
      offset[1] = -1.0f;
      break;
    case kKeyCodeDown:
      offset[1] = 1.0f;
      break;
    default:
      return false;
  }
  if (shift) {
    offset[0] *= 10.0f;
    offset[1] *= 10.0f;
  }
  return true;
}

}  // namespace

int CTN3ShortcutHandler::SetManager(CTN3ShortcutManager* manager) {
  if (!manager) return kResultBadParameter;
  m_manager = manager;
  return 0;
}

int CTN3ShortcutHandler::IsKeyboardClaimed() {
  CCanvas* canvas = nullptr;
  QueryBackbone(CCanvas::kQueryCanvas, this, PayloadOf(&canvas));
  // A command run while a stroke paints would act under the stroke's open
  // undo record: an undo then takes a step back while the stroke stays,
  // never to be undone.
  if (canvas && (canvas->viewGestureBusy || canvas->GetStrokeActive())) return 1;
  int32_t textEditing = 0;
  QueryBackbone(layer_message::kTextEditing, this, PayloadOf(&textEditing));
  if (textEditing) return 1;
  int32_t overlayEditing = 0;
  QueryBackdrop(kQueryOverlayTextEditing, this, PayloadOf(&overlayEditing));
  return overlayEditing ? 1 : 0;
}

int CTN3ShortcutHandler::HandleShortcut(int keyCode, int shift, int ctrl, int alt) {
  if (!m_manager) return 0;
  CTN3UIManager* ui = m_manager->GetOwningUIManager();
  if (GetPassThrough() && ui) {
    auto* dialog = dynamic_cast<CTN3AssignShortcutDialog*>(
        ui->FindPane(CTN3AssignShortcutDialog::kPaneId, ui, 0, nullptr));
    // The dialog's answer is final and comes before the claim test, so stroke or text editing does
    // not keep keys from it.
    if (dialog && dialog->IsShown()) return dialog->OnKey(keyCode, shift, ctrl, alt);
  }
  if (IsKeyboardClaimed()) return 0;
  float offset[2];
  if (ArrowOffset(keyCode, shift, offset)) {
    // No tool answers to -1 here, so without a reply the arrow goes on to the assignments.
    int32_t tool = -1;
    QueryBackbone(CTN3UIManager::kMessageQueryCurrentTool, this, PayloadOf(&tool));
    if (tool == tool_id::kSelection) {
      SendToBackbone(kMessageSelectionNudge, this, PayloadOf(offset));
      return kResultHandled;
    }
  }
  CShortcutKeyData key;
  key.SetKeyCode(keyCode);
  // IsSameKey compares the flags with ==, so any nonzero value is brought to 1 first.
  key.shift = shift ? 1 : 0;
  key.ctrl = ctrl ? 1 : 0;
  key.alt = alt ? 1 : 0;
  return m_manager->HandleKey(&key);
}
