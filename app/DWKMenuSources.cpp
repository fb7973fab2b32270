#include "app/DWKMenuSources.h"

#include "app/DWKApp.h"
#include "settings/shortcuts/ShortcutManager.h"

int CDWKMenuSources::IsCommandShown(int32_t command) {
  return CDWKApp::IsCommandShown(static_cast<uint32_t>(command));
}

tCString CDWKMenuSources::GetShortcutText(int32_t command) {
  const CShortcutKeyData* key = m_shortcuts ? m_shortcuts->FindShortcut(command) : nullptr;
  return key ? CTN3ShortcutManager::GetKeyText(key) : tCString();
}
