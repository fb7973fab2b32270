/*
 * Pairs the id of each package pane with a ConstructPane instance for its class, so that the pane
 * factory can make the pane from its id.
 */
#include "ui/packages/PackagePanes.h"

#include "ui/manager/PaneFactory.h"
#include "ui/packages/InstalledPackages.h"
#include "ui/packages/PackageCreator.h"
#include "ui/packages/PackageInstaller.h"

void RegisterPackagePanes() {
  RegisterPaneClass(CTN3PackageInstaller::kPaneId, ConstructPane<CTN3PackageInstaller>);
  RegisterPaneClass(CTN3InstalledPackages::kPaneId, ConstructPane<CTN3InstalledPackages>);
  RegisterPaneClass(CTN3PackageCreator::kPaneId, ConstructPane<CTN3PackageCreator>);
}
