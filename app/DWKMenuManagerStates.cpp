// The interface's managers and the script manager as the menus check and
// dim their commands by them.
#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "app/DWKMenuSources.h"
#include "content/references/ReferenceManager.h"
#include "script/recorder/ScriptManager.h"
#include "ui/kit/CursorManager.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodManager.h"

namespace {

// Looks the manager up by its slot and checks its class with dynamic_cast. A missing interface, an
// empty slot and a manager of another class all come out as null, so callers need a single test.
template <class Manager>
Manager* InterfaceManagerOf(InterfaceManager which) {
  CTN3UIManager* ui = GetUIManager();
  return ui ? dynamic_cast<Manager*>(ui->GetManager(which)) : nullptr;
}

CTN3PodManager* PodManager() {
  CTN3UIManager* ui = GetUIManager();
  return ui ? ui->GetPodManager() : nullptr;
}

}  // namespace

// An empty optional means there was no manager to ask. It is kept apart from 0, which is a real
// answer; the other state methods here follow the same rule.
std::optional<int> CDWKMenuSources::GetCursorStyle() {
  const auto* cursors = InterfaceManagerOf<CTN2CursorManager>(InterfaceManager::kCursors);
  if (!cursors) return std::nullopt;
  return cursors->GetCursorStyle();
}

std::optional<int> CDWKMenuSources::GetFadeToolCursors() {
  const auto* cursors = InterfaceManagerOf<CTN2CursorManager>(InterfaceManager::kCursors);
  if (!cursors) return std::nullopt;
  return cursors->GetFadeToolCursors();
}

std::optional<int> CDWKMenuSources::GetMagnifyPreciseCursors() {
  const auto* cursors = InterfaceManagerOf<CTN2CursorManager>(InterfaceManager::kCursors);
  if (!cursors) return std::nullopt;
  return cursors->GetMagnifyPreciseCursors();
}

// The picker mode is held by the interface manager itself, so no slot lookup or cast is needed.
std::optional<int> CDWKMenuSources::GetPickerMode() {
  const CTN3UIManager* ui = GetUIManager();
  if (!ui) return std::nullopt;
  return ui->GetPickerMode();
}

std::optional<int> CDWKMenuSources::IsPodPaneShown(int paneId) {
  const CTN3PodManager* pods = PodManager();
  if (!pods) return std::nullopt;
  return pods->IsPaneShown(paneId);
}

// A pod counts as hidden when the pod manager reports it as removed.
std::optional<int> CDWKMenuSources::IsPodHidden(int podId) {
  const CTN3PodManager* pods = PodManager();
  if (!pods) return std::nullopt;
  return pods->IsPodRemoved(podId);
}

std::optional<int> CDWKMenuSources::GetReferenceCount() {
  const auto* references =
      InterfaceManagerOf<CTN3ReferenceManager>(InterfaceManager::kReferences);
  if (!references) return std::nullopt;
  return references->GetCount();
}

// The script manager is reached through the application and its backbone, not through the
// interface manager. Either step may give null, and the cast also fails for an application of
// another class; the script manager itself comes by reference and needs no test.
std::optional<int> CDWKMenuSources::GetScriptMode() {
  const auto* app = dynamic_cast<CDWKApp*>(GetApp());
  CDWKBackbone* backbone = app ? app->GetBackbone() : nullptr;
  if (!backbone) return std::nullopt;
  return backbone->GetScriptManager().GetMode();
}
