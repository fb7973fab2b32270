// The package panes as they open with their shipped layouts: each fits a
// screen 600 pixels high with a 40-pixel panel, buttons and all, so that
// a small screen can still reach them.
#include <gtest/gtest.h>

#include "tests/ui/packages/PackagePaneTesting.h"
#include "ui/packages/InstalledPackages.h"
#include "ui/packages/PackageCreator.h"
#include "ui/packages/PackageInstaller.h"

namespace {

constexpr int kSmallWorkAreaHeight = 600 - 40;

using PackagePanesFitTest = PackagePaneTest;

TEST_F(PackagePanesFitTest, EachPackagePaneFitsASmallScreensWorkArea) {
  ASSERT_EQ(ui().OpenPackageForInstall(tCFRef(Wide(MakePackage("Garden.tpk")))), 0);
  ui().ShowPane(CTN3PackageCreator::kPaneId, 0, nullptr, 0, 0, nullptr);
  ui().ShowPane(CTN3InstalledPackages::kPaneId, 0, nullptr, 0, 0, nullptr);
  for (const int paneId :
       {CTN3PackageInstaller::kPaneId, CTN3PackageCreator::kPaneId, CTN3InstalledPackages::kPaneId}) {
    SCOPED_TRACE(paneId);
    CTN3Pane* pane = manager.FindPane(paneId, nullptr, 0, nullptr);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->IsShown());
    EXPECT_LE(pane->GetFrame()->GetHeight(), kSmallWorkAreaHeight);
  }
}

}  // namespace
