// The swatch counts the menus dim the export and clear commands by.
#include "app/DWKMenuSources.h"
#include "content/library/SwatchManager.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"

namespace {

// Both counts share this lookup. An empty optional means that the interface or its swatch manager
// is missing, which differs from a list that holds 0 swatches.
std::optional<int> SwatchCount(int list) {
  CTN3UIManager* ui = GetUIManager();
  const auto* swatches =
      ui ? dynamic_cast<CTN3SwatchManager*>(ui->GetManager(InterfaceManager::kSwatches)) : nullptr;
  if (!swatches) return std::nullopt;
  return swatches->GetSwatchCount(list);
}

}  // namespace

std::optional<int> CDWKMenuSources::GetGlobalSwatchCount() {
  return SwatchCount(CTN3SwatchManager::kListGlobal);
}

std::optional<int> CDWKMenuSources::GetLocalSwatchCount() {
  return SwatchCount(CTN3SwatchManager::kListLocal);
}
