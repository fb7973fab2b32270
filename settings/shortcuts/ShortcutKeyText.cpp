// The texts of keys: the display text of an assignment (menus, the
// shortcuts pane, the assign dialog) and the key names of shortcut files.
#include <optional>

#include "framework/app/AppBase.h"
#include "framework/app/KeyCodes.h"
#include "settings/SettingsFolder.h"
#include "settings/shortcuts/ShortcutManager.h"

namespace {

struct SKeyNameRow {
  int stringId;
  // Empty for the name that stands for no key.
  std::optional<int> keyCode;
};

// The file key names, looked at in this order: the lower id wins. The names
// are immutable strings.
constexpr SKeyNameRow kFileKeyNames[] = {
    {241, 9},
    {242, 13},
    {243, kKeyCodePageUp},
    {244, kKeyCodePageDown},
    {245, kKeyCodeHome},
    {246, kKeyCodeEnd},
    {247, kKeyCodeDelete},
    {248, kKeyCodeF1},
    {249, kKeyCodeF1 + 1},
    {250, kKeyCodeF1 + 2},
    {251, kKeyCodeF1 + 3},
    {252, kKeyCodeF1 + 4},
    {253, kKeyCodeF1 + 5},
    {254, kKeyCodeF1 + 6},
    {255, kKeyCodeF1 + 7},
    {256, kKeyCodeF1 + 8},
    {257, kKeyCodeF1 + 9},
    {258, kKeyCodeF1 + 10},
    {259, kKeyCodeF1 + 11},
    {260, std::nullopt},
    {261, kKeyCodeUp},
    {262, kKeyCodeDown},
    {263, kKeyCodeLeft},
    {264, kKeyCodeRight},
    // Space would otherwise be written as a blank, which reads back as no
    // key.
    {265, 32},
};

constexpr int kDisplayBase = static_cast<int>(3000000000u);

// The display names of the named keys; every other key shows its character.
constexpr struct {
  int keyCode;
  int stringId;
} kDisplayNames[] = {
    {9, kDisplayBase + 29},
    {13, kDisplayBase + 30},
    {kKeyCodePageUp, kDisplayBase + 31},
    {kKeyCodePageDown, kDisplayBase + 32},
    {kKeyCodeHome, kDisplayBase + 33},
    {kKeyCodeEnd, kDisplayBase + 34},
    {kKeyCodeDelete, kDisplayBase + 35},
    {kKeyCodeF1, kDisplayBase + 36},
    {kKeyCodeF1 + 1, kDisplayBase + 37},
    {kKeyCodeF1 + 2, kDisplayBase + 38},
    {kKeyCodeF1 + 3, kDisplayBase + 39},
    {kKeyCodeF1 + 4, kDisplayBase + 40},
    {kKeyCodeF1 + 5, kDisplayBase + 41},
    {kKeyCodeF1 + 6, kDisplayBase + 42},
    {kKeyCodeF1 + 7, kDisplayBase + 43},
    {kKeyCodeF1 + 8, kDisplayBase + 44},
    {kKeyCodeF1 + 9, kDisplayBase + 45},
    {kKeyCodeF1 + 10, kDisplayBase + 46},
    {kKeyCodeF1 + 11, kDisplayBase + 47},
    {kKeyCodeUp, kDisplayBase + 48},
    {kKeyCodeDown, kDisplayBase + 49},
    {kKeyCodeLeft, kDisplayBase + 50},
    {kKeyCodeRight, kDisplayBase + 51},
};

// The modifiers in the order they are shown, with the names used while
// their strings are unset.
constexpr struct {
  int32_t CShortcutKeyData::*flag;
  int stringId;
  const tChar* fallback;
} kModifierNames[] = {
    {&CShortcutKeyData::ctrl, kDisplayBase + 26, u"Ctrl"},
    {&CShortcutKeyData::shift, kDisplayBase + 27, u"Shift"},
    {&CShortcutKeyData::alt, kDisplayBase + 28, u"Alt"},
};

tCString AppString(int id) {
  tCString text;
  if (CAppBase* app = GetApp()) {
    app->GetString(text, id);
  } else {
    text = u"%%";
  }
  return text;
}

// The key's character: the low 16 bits of its code, upper-cased; empty for
// none.
tCString CharacterText(int keyCode) {
  const tChar character = static_cast<tChar>(keyCode & 0xFFFF);
  if (!character) return tCString();
  tCString text(&character, 1);
  text.MakeUpper();
  return text;
}

}  // namespace

tCString CTN3ShortcutManager::GetKeyText(const CShortcutKeyData* key) {
  if (!key) return tCString();
  tCString text;
  for (const auto& modifier : kModifierNames) {
    if (!(key->*modifier.flag)) continue;
    const tCString name = AppString(modifier.stringId);
    text.Append(IsUnsetStringText(name) ? tCString(modifier.fallback) : name);
    text.Append(u"+");
  }
  tCString own = CharacterText(key->GetKeyCode());
  for (const auto& row : kDisplayNames)
    if (row.keyCode == key->GetKeyCode()) own = AppString(row.stringId);
  if (IsUnsetStringText(own)) return tCString();
  text.Append(own);
  return text;
}

int CTN3ShortcutManager::KeyCodeFromFileText(tCString name) {
  for (const SKeyNameRow& row : kFileKeyNames) {
    const tCString text = AppString(row.stringId);
    if (!IsUnsetStringText(text) && text == name) return row.keyCode.value_or(-1);
  }
  return -1;
}

tCString CTN3ShortcutManager::KeyCodeToFileText(int keyCode) {
  for (const SKeyNameRow& row : kFileKeyNames) {
    if (row.keyCode != keyCode) continue;
    tCString name = AppString(row.stringId);
    return IsUnsetStringText(name) ? tCString() : name;
  }
  return CharacterText(keyCode);
}
