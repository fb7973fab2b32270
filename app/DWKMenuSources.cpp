#include "app/DWKMenuSources.h"

#include <algorithm>

#include "app/DWKApp.h"
#include "framework/text/TextList.h"
#include "settings/shortcuts/ShortcutManager.h"

namespace {

constexpr int kDetectLanguageCommand = static_cast<int>(0xB2DFA111u);

CDWKApp* Program() { return dynamic_cast<CDWKApp*>(GetApp()); }

}  // namespace

int CDWKMenuSources::FillLanguageMenu(CTextList* list) {
  CDWKApp* app = Program();
  if (!app || app->ListLanguages(list)) return 0;
  // The automatic entry, when listed, comes first, with a separator before
  // the languages when there are any.
  const int count = list->GetCount();
  const bool detect = count > 0 && list->GetValue(0) == kDetectLanguageCommand;
  return detect ? std::max(count - 2, 0) : count;
}

int CDWKMenuSources::SwitchLanguage(int value) {
  CDWKApp* app = Program();
  return app ? app->SwitchLanguage(static_cast<uint32_t>(value)) : 0;
}

int CDWKMenuSources::IsCommandShown(int32_t command) {
  return CDWKApp::IsCommandShown(static_cast<uint32_t>(command));
}

tCString CDWKMenuSources::GetShortcutText(int32_t command) {
  const CShortcutKeyData* key = m_shortcuts ? m_shortcuts->FindShortcut(command) : nullptr;
  return key ? CTN3ShortcutManager::GetKeyText(key) : tCString();
}
