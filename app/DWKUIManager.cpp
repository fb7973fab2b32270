#include "app/DWKUIManager.h"

#include "app/DWKApp.h"
#include "app/DWKBackdrop.h"

int CDWKUIManager::ToggleWindowSize() {
  auto* backdrop = dynamic_cast<CDWKBackdrop*>(GetBackdrop());
  return backdrop ? backdrop->ToggleWindowSize() : 0;
}

int CDWKUIManager::SwitchLanguage(int index) {
  auto* app = dynamic_cast<CDWKApp*>(GetApp());
  return app ? app->SwitchLanguage(static_cast<uint32_t>(index)) : 0;
}
