// Single keys of the keyboard shortcuts pane: adding, changing and removing
// them, the question for a key and the question before a key moves from one
// command to another.
#include <algorithm>
#include <new>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "settings/shortcuts/ShortcutKeyData.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/manager/AppString.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/KeyboardShortcutsPane.h"

namespace {

// A bit above the key code (bits 0 to 31) and the modifiers (bits 32 to 34). It keeps a packed key
// from being 0, which leaves 0 free to mean that no record is being changed.
constexpr int64_t kPackedMark = int64_t{1} << 40;

// Gives an empty text when there is no application object, so the questions are then built without
// their fixed wording.
tCString StringPart(int id, int part) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, id, part);
  return text;
}

void AddEntry(CTN3YesNoDialogSetup& setup, int32_t key, int64_t value) {
  CTN3YesNoCustomData entry;
  entry.key = key;
  entry.value = value;
  setup.customData.Add(entry);
}

// Writes the four entries that ReadReplyKey looks for in the answer; leaving one out makes it
// refuse the reply. The code goes through uint32_t so that it fills the low 32 bits without sign
// extension, and ReadReplyKey casts it back to int32_t.
void AddKeyEntries(CTN3YesNoDialogSetup& setup, const CShortcutKeyData& key) {
  AddEntry(setup, CTN3KeyboardShortcutsPane::kKeyCodeEntry,
           static_cast<uint32_t>(key.GetKeyCode()));
  AddEntry(setup, CTN3KeyboardShortcutsPane::kCtrlEntry, key.ctrl ? 1 : 0);
  AddEntry(setup, CTN3KeyboardShortcutsPane::kShiftEntry, key.shift ? 1 : 0);
  AddEntry(setup, CTN3KeyboardShortcutsPane::kAltEntry, key.alt ? 1 : 0);
}

// What the conflict question says the key is: "Ctrl + Alt + K".
tCString ConflictKeyText(const CShortcutKeyData& key) {
  tCString text;
  const struct {
    int32_t held;
    int label;
  } modifiers[] = {{key.ctrl, CTN3KeyboardShortcutsPane::kCtrlText},
                   {key.shift, CTN3KeyboardShortcutsPane::kShiftText},
                   {key.alt, CTN3KeyboardShortcutsPane::kAltText}};
  // The order of the table is the order in the text. Each held modifier brings its own " + ", so
  // the key's name can follow directly, also when no modifier is held.
  for (const auto& modifier : modifiers) {
    if (!modifier.held) continue;
    text.Append(AppString(modifier.label));
    text.Append(u" + ");
  }
  text.Append(CTN3ShortcutManager::KeyCodeToFileText(key.GetKeyCode()));
  return text;
}

}  // namespace

// Ctrl with key code 0x4B, for example, packs to the mark 0x10000000000 plus 0x100000000 plus
// 0x4B, which is 0x1010000004B. The cast to uint32_t keeps a negative code from spilling over the
// modifier bits.
int64_t CTN3KeyboardShortcutsPane::PackKey(const CShortcutKeyData& key) {
  return kPackedMark | (int64_t{key.alt ? 1 : 0} << 34) | (int64_t{key.shift ? 1 : 0} << 33) |
         (int64_t{key.ctrl ? 1 : 0} << 32) | static_cast<uint32_t>(key.GetKeyCode());
}

// Matches on the command as well as the key, so a record that has since been given another key or
// command is not taken for the one the question was about.
CShortcutKeyData* CTN3KeyboardShortcutsPane::FindRecord(int32_t command, int64_t packedKey) const {
  for (int i = 0; i < m_workingKeys.GetCount(); ++i) {
    CShortcutKeyData* record = m_workingKeys[i];
    if (record->command == command && PackKey(*record) == packedKey) return record;
  }
  return nullptr;
}

// The result still belongs to the working list and is valid until that record is removed or the
// list is rebuilt.
CShortcutKeyData* CTN3KeyboardShortcutsPane::FindWorkingKey(const CShortcutKeyData* key) const {
  if (!key) return nullptr;
  for (int i = 0; i < m_workingKeys.GetCount(); ++i)
    if (key->IsSameKey(*m_workingKeys[i])) return m_workingKeys[i];
  return nullptr;
}

// The new record has just its command; the caller fills in the key and rebuilds the cells. The
// working list owns it from the moment Add returns 0. Before that a failure deletes it here, so
// null means that nothing was added.
CShortcutKeyData* CTN3KeyboardShortcutsPane::AddWorkingKey(int32_t command) {
  auto* record = new (std::nothrow) CShortcutKeyData();
  if (!record) return nullptr;
  record->command = command;
  if (m_workingKeys.Add(record)) {
    delete record;
    return nullptr;
  }
  return record;
}

// The record is compared by address, and it is deleted on a match, so the caller must not use the
// pointer afterwards. With -1 and no record this empties the whole list.
int CTN3KeyboardShortcutsPane::RemoveKeys(int32_t command, const CShortcutKeyData* record,
                                          int layout) {
  bool removed = false;
  // Walks from the end, so that RemoveAt shifts just the records already looked at.
  for (int i = m_workingKeys.GetCount() - 1; i >= 0; --i) {
    CShortcutKeyData* one = m_workingKeys[i];
    if ((command != -1 && one->command != command) || (record && one != record)) continue;
    delete one;
    m_workingKeys.RemoveAt(i, 1);
    removed = true;
    // A given record can match once, so the search ends here and a single row is rebuilt.
    if (command != -1 && record) return RebuildKeyCells(command, layout, nullptr);
  }
  // The record was not in the list, or not under this command: nothing changed and no cell needs
  // rebuilding.
  if (record && !removed) return kResultHandled;
  if (command == -1) return RefreshAllKeyCells(layout);
  return RebuildKeyCells(command, layout, nullptr);
}

void CTN3KeyboardShortcutsPane::ReportNotChanged() const {
  ReportError(kResultCreateFailed, AppString(kNotChangedString));
}

// Runs in two passes. Without a key it sends the command and, for a change, the packed old key
// along with the assign dialog; OnAssignAnswered later calls it again with the key that was
// pressed. That second pass either stores the key or hands over to PromptKeyConflict, which leaves
// the working keys as they are until its own answer arrives.
int CTN3KeyboardShortcutsPane::AssignKey(int32_t command, const CShortcutKeyData* key,
                                         CShortcutKeyData* changed) {
  CTN3UIManager* manager = GetUIManager();
  if (!key) {
    if (!manager) return 0;
    CTN3YesNoDialogSetup setup;
    setup.captionId = kAssignQuestion;
    setup.message = StringPart(kAssignText, 0);
    setup.message.Append(manager->GetUIString(command));
    setup.message.Append(StringPart(kAssignText, 1));
    setup.requester = this;
    AddEntry(setup, kCommandEntry, command);
    if (changed) {
      AddKeyEntries(setup, *changed);
      // The old key is sent in packed form because FindRecord needs it to find the record again
      // when the answer comes.
      AddEntry(setup, kChangedEntry, PackKey(*changed));
    }
    manager->ExecuteCommand(kAssignShortcutCommand, CommandParameter::Record(&setup), this);
    return 0;
  }
  const CShortcutKeyData* holder = FindWorkingKey(key);
  // A record that is given the key it already has is its own holder, and that is no conflict.
  if (holder && holder != changed) return PromptKeyConflict(*key, changed, *holder);
  CShortcutKeyData* target = changed ? changed : AddWorkingKey(command);
  if (!target) {
    ReportNotChanged();
    return 0;
  }
  *target = *key;
  // The copy above can bring along the key's own command; the record has to belong to the one
  // asked for.
  target->command = command;
  RebuildKeyCells(command, 1, nullptr);
  return 0;
}

// Changes nothing itself. The question carries the new key with its command, the holder's command
// and the packed old key, which is all OnConflictAnswered needs to find both records again.
int CTN3KeyboardShortcutsPane::PromptKeyConflict(const CShortcutKeyData& key,
                                                 const CShortcutKeyData* changed,
                                                 const CShortcutKeyData& holder) {
  // The command has the key already, in another record.
  if (key.command == holder.command) return 0;
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  CTN3YesNoDialogSetup setup;
  setup.captionId = kConflictQuestion;
  setup.yesLabelId = kMoveKeyLabel;
  setup.noLabelId = kKeepKeyLabel;
  setup.requester = this;
  const tCString holderText = manager->GetUIString(holder.command);
  // Five fixed pieces with four inserts between them: the key, the holder's name twice, and the
  // name of the command that wants the key. The pieces of kConflictText must keep this order.
  const tCString parts[] = {StringPart(kConflictText, 0), ConflictKeyText(key),
                            StringPart(kConflictText, 1), holderText,
                            StringPart(kConflictText, 2), holderText,
                            StringPart(kConflictText, 3), manager->GetUIString(key.command),
                            StringPart(kConflictText, 4)};
  for (const tCString& part : parts) setup.message.Append(part);
  setup.message.ReplaceChar(u'@', u'\r');
  AddEntry(setup, kCommandEntry, key.command);
  AddKeyEntries(setup, key);
  AddEntry(setup, kHolderEntry, holder.command);
  // 0 says that the key goes into a new record; PackKey cannot give 0 for a real one.
  AddEntry(setup, kChangedEntry, changed ? PackKey(*changed) : 0);
  manager->ExecuteCommand(kYesNoCommand, CommandParameter::Record(&setup), this);
  return 0;
}

// Gives 0 and leaves the key untouched unless the command, the code and the three modifiers are
// all present.
int CTN3KeyboardShortcutsPane::ReadReplyKey(const CTN3Pane& dialog, CShortcutKeyData& key) {
  const PromptCustomData* command = dialog.FindCustomData(kCommandEntry);
  const PromptCustomData* code = dialog.FindCustomData(kKeyCodeEntry);
  const PromptCustomData* ctrl = dialog.FindCustomData(kCtrlEntry);
  const PromptCustomData* shift = dialog.FindCustomData(kShiftEntry);
  const PromptCustomData* alt = dialog.FindCustomData(kAltEntry);
  if (!command || !code || !ctrl || !shift || !alt) return 0;
  key.command = static_cast<int32_t>(command->value);
  const auto keyCode = static_cast<int32_t>(code->value);
  // Backspace is stored as Delete, so a press of either ends up as the same shortcut.
  key.SetKeyCode(keyCode == CShortcutKeyData::kBackspace ? CShortcutKeyData::kDelete : keyCode);
  key.ctrl = ctrl->value == 1 ? 1 : 0;
  key.shift = shift->value == 1 ? 1 : 0;
  key.alt = alt->value == 1 ? 1 : 0;
  return 1;
}

void CTN3KeyboardShortcutsPane::OnAssignAnswered(const CTN3Pane& dialog) {
  // No key pressed: nothing to give.
  if (!dialog.FindCustomData(kKeyCodeEntry)) return;
  CShortcutKeyData key;
  if (!ReadReplyKey(dialog, key)) {
    ReportNotChanged();
    return;
  }
  CShortcutKeyData* changed = nullptr;
  const PromptCustomData* changedEntry = dialog.FindCustomData(kChangedEntry);
  // A missing or zero entry means that the dialog was asked for an additional key, and changed
  // then stays null.
  if (changedEntry && changedEntry->value) {
    changed = FindRecord(key.command, changedEntry->value);
    // The record went while the dialog was open.
    if (!changed) return;
  }
  // This may open the conflict question in turn, if the pressed key is held by another record.
  AssignKey(key.command, &key, changed);
}

// Finds both records again, takes the key from the holder and gives it to the command that asked.
// The checks come before the removal, so a question that has gone stale leaves the working keys as
// they were.
void CTN3KeyboardShortcutsPane::OnConflictAnswered(const CTN3Pane& dialog) {
  CShortcutKeyData key;
  const PromptCustomData* holderEntry = dialog.FindCustomData(kHolderEntry);
  const PromptCustomData* changedEntry = dialog.FindCustomData(kChangedEntry);
  if (!ReadReplyKey(dialog, key) || !holderEntry || !changedEntry) {
    ReportNotChanged();
    return;
  }
  // Either record gone meanwhile (removed, reverted, loaded over): the
  // question no longer stands.
  CShortcutKeyData* holder = FindRecord(static_cast<int32_t>(holderEntry->value), PackKey(key));
  CShortcutKeyData* changed =
      changedEntry->value ? FindRecord(key.command, changedEntry->value) : nullptr;
  if (!holder || (changedEntry->value && !changed)) return;
  // Read before the removal, which deletes the holder and its command with it.
  const int holderRow = GetRowIndex(FindRow(holder->command));
  // No layout yet: the rows are stacked once at the end, after the other command has its key too.
  RemoveKeys(-1, holder, 0);
  CShortcutKeyData* target = changed ? changed : AddWorkingKey(key.command);
  if (!target) {
    ReportNotChanged();
    // The holder has lost its key by now, so its row may have become lower and the list has to be
    // stacked again even though the move failed.
    LayoutRows(0, 1);
    return;
  }
  *target = key;
  RebuildKeyCells(key.command, 0, nullptr);
  // The row that lost the key may lie above the one that got it.
  const int targetRow = GetRowIndex(FindRow(key.command));
  // With the holder in row 12 and the target in row 5, stacking starts at 5. An index of -1 means
  // that the command has no row, and the other one is used; with both at -1 the clamp below starts
  // at the top.
  const int start = holderRow < 0   ? targetRow
                    : targetRow < 0 ? holderRow
                                    : std::min(holderRow, targetRow);
  LayoutRows(std::max(start, 0), 1);
}

// Relies on the nesting of the widgets: the button's parent is the cell, then come the cells
// container and the row, which carries the command. The caller must pass a button that is not
// null.
void CTN3KeyboardShortcutsPane::OnKeyCellClicked(CWidget* cellButton, tCPoint point) {
  CWidget* cell = cellButton->GetParent();
  CWidget* cells = cell ? cell->GetParent() : nullptr;
  CWidget* row = cells ? cells->GetParent() : nullptr;
  if (!row) return;
  const int32_t command = row->GetUserValue(kCommandValue);
  KeyList keys(-1);
  const int index = cell->GetUserValue(kCellIndexValue);
  // The stored index counts the command's keys in working list order, the same order in which
  // RebuildKeyCells fills the cells. It is checked against a freshly collected list before use.
  if (GetWorkingKeys(command, &keys) || index < 0 || index >= keys.GetCount()) return;
  // The edges count as inside. A point on an edge shared by both zones therefore changes the key,
  // since that zone is tested first.
  const auto inside = [&](int zone) {
    const CWidget* widget = cellButton->FindChildById(zone);
    if (!widget) return false;
    const tCRect& frame = widget->GetFrame();
    return point.x >= frame.left && point.x <= frame.right && point.y >= frame.top &&
           point.y <= frame.bottom;
  };
  if (inside(kChangeZoneId))
    AssignKey(command, nullptr, keys[index]);
  else if (inside(kRemoveZoneId))
    RemoveKeys(command, keys[index], 1);
}
