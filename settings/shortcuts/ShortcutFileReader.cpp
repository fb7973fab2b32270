// The reader of shortcut files. The files come from the user (the shortcuts
// pane loads any file), so nothing in a line is an error: what does not
// name a command and a key is passed over, and the records before it stay.
#include <memory>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "settings/SettingsFolder.h"
#include "settings/shortcuts/ShortcutManager.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr tChar kBlanks[] = u"\t \n\r";

struct SKeywords {
  tCString keyPrefix;
  tCString shift;
  tCString alt;
  tCString ctrl;
  tCString on;
};

// The keywords upper-cased, as the lines they are compared with: 22 when
// one is unset.
int FetchKeywords(SKeywords& keywords) {
  CAppBase* app = GetApp();
  const struct {
    int id;
    tCString* text;
  } wanted[] = {
      {CTN3ShortcutManager::kKeyPrefixString, &keywords.keyPrefix},
      {CTN3ShortcutManager::kShiftLabelString, &keywords.shift},
      {CTN3ShortcutManager::kAltLabelString, &keywords.alt},
      {CTN3ShortcutManager::kCtrlLabelString, &keywords.ctrl},
      {CTN3ShortcutManager::kOnValueString, &keywords.on},
  };
  for (const auto& keyword : wanted) {
    if (app) app->GetString(*keyword.text, keyword.id);
    if (!app || IsUnsetStringText(*keyword.text)) return kResultResourceNotFound;
    keyword.text->MakeUpper();
  }
  return 0;
}

bool StartsWith(const tCString& text, const tCString& start) {
  return text.View().starts_with(start.View());
}

bool EndsWith(const tCString& text, const tCString& end) {
  return text.View().ends_with(end.View());
}

// A last odd byte holds no character: the file ends before it.
bool HasUnitLeft(tCFile& file) {
  const int64_t position = file.GetPosition();
  return position >= 0 && file.GetLength() - position >= 2;
}

// Group headers and separators are found by name as well, but no key runs
// them.
bool IsCommandRow(const tCString& name) {
  return !name.IsEmpty() && name.GetText()[0] != u'>' && !(name == u"-");
}

struct SLineKey {
  tCString name;
  int32_t shift = 0;
  int32_t ctrl = 0;
  int32_t alt = 0;
};

// The items of a line's tail in any order: the last key item with content
// names the key, a label ending in the on value holds its modifier.
SLineKey ReadItems(const tCString& tail, const SKeywords& keywords) {
  SLineKey key;
  tCArray<tCString> items;
  tail.SplitByChars(items, u",");
  // The comma key is written as the prefix, "," and the usual ", ".
  if (items.GetCount() >= 2 && items[1].IsEmpty()) {
    items.RemoveAt(1, 1);
    items[0].Append(u",");
  }
  for (int i = 0; i < items.GetCount(); ++i) {
    tCString item = items[i].Trimmed(kBlanks);
    if (StartsWith(item, keywords.keyPrefix) && item.GetLength() > keywords.keyPrefix.GetLength()) {
      key.name = item.Tail(keywords.keyPrefix.GetLength()).Trimmed(kBlanks);
    } else if (StartsWith(item, keywords.shift)) {
      if (EndsWith(item, keywords.on)) key.shift = 1;
    } else if (StartsWith(item, keywords.alt)) {
      if (EndsWith(item, keywords.on)) key.alt = 1;
    } else if (StartsWith(item, keywords.ctrl)) {
      if (EndsWith(item, keywords.on)) key.ctrl = 1;
    }
  }
  return key;
}

}  // namespace

int CTN3ShortcutManager::ReadShortcutFile(tCFile* file, ShortcutList* list) {
  const bool ownList = !list;
  if (ownList) list = &m_shortcuts;
  if (!file) return kResultBadParameter;
  SKeywords keywords;
  if (const int result = FetchKeywords(keywords)) return result;
  if (ownList) RemoveAllShortcuts();
  const CTN3UIManager* ui = GetOwningUIManager();
  while (HasUnitLeft(*file)) {
    tCString line;
    if (const int result = file->ReadString(&line)) return result;
    line.Trim(kBlanks);
    if (line.IsEmpty() || line.View().starts_with(u"//")) continue;
    line.MakeUpper();
    tCString head;
    tCString tail;
    line.SplitAtSeparator(head, tail, u":", 0);
    head.Trim(kBlanks);
    tail.TrimLeft(kBlanks);
    const SLineKey key = tail.IsEmpty() ? SLineKey() : ReadItems(tail, keywords);
    const int command = ui ? ui->FindCommandByName(head) : -1;
    if (command == -1 || !IsCommandRow(ui->GetCommandName(command))) continue;
    std::unique_ptr<CShortcutKeyData> record(new (std::nothrow) CShortcutKeyData());
    if (!record) return kResultCreateFailed;
    int keyCode = KeyCodeFromFileText(key.name);
    if (keyCode == -1) {
      if (key.name.GetLength() > 1) continue;
      keyCode = key.name.IsEmpty() ? 0 : key.name.GetText()[0];
    }
    if (keyCode == CShortcutKeyData::kBackspace) continue;
    record->command = command;
    record->SetKeyCode(keyCode);
    record->shift = key.shift;
    record->ctrl = key.ctrl;
    record->alt = key.alt;
    if (list->Add(record.get())) return kResultCreateFailed;
    record.release();
  }
  return 0;
}
