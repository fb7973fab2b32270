#include "app/DWKUIManager.h"

#include "app/DWKApp.h"
#include "app/DWKBackdrop.h"
#include "content/presets/PresetManager.h"
#include "content/references/ReferenceManager.h"
#include "ui/manager/InterfaceManagers.h"

namespace {

CTN3ReferenceManager* References(const CTN3UIManager& ui) {
  return dynamic_cast<CTN3ReferenceManager*>(ui.GetManager(InterfaceManager::kReferences));
}

}  // namespace

int CDWKUIManager::ToggleWindowSize() {
  auto* backdrop = dynamic_cast<CDWKBackdrop*>(GetBackdrop());
  return backdrop ? backdrop->ToggleWindowSize() : 0;
}

int CDWKUIManager::SwitchLanguage(int index) {
  auto* app = dynamic_cast<CDWKApp*>(GetApp());
  return app ? app->SwitchLanguage(static_cast<uint32_t>(index)) : 0;
}

int CDWKUIManager::LoadReferenceImage(const tCFRef* file) {
  CTN3ReferenceManager* references = References(*this);
  return references ? references->UserLoadReferenceImage(file) : 0;
}

int CDWKUIManager::SetReferenceVisibility(int visible) {
  CTN3ReferenceManager* references = References(*this);
  return references ? references->SetReferenceVisibility(visible, -1, 1) : 0;
}

int CDWKUIManager::CreateContentCategory(uint32_t command, const tCString& name) {
  constexpr uint32_t kAddPresetCategory = 0xB2DFA0FDu;
  CTN3PresetManager* presets = GetPresetManager();
  if (command != kAddPresetCategory || !presets)
    return CTN3UIManager::CreateContentCategory(command, name);
  return presets->CreateCategory(name);
}

int CDWKUIManager::OpenUserPresetFolder() {
  CTN3PresetManager* presets = GetPresetManager();
  return presets ? presets->OpenUserPresetFolder() : CTN3UIManager::OpenUserPresetFolder();
}
