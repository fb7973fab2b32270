// A package in the running program on the headless display: named on the
// command line it opens in the installer; one file unticked, OK installs
// the rest into the user's sticker folder; "Show Installed Packages" lists
// it, and Remove with a yes takes its files and its record away again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "framework/app/TickDemand.h"
#include "framework/base/FileTypeList.h"
#include "tests/app/ProgramRunTesting.h"
#include "tests/ui/packages/TestPackage.h"
#include "framework/widgets/Widget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/YesNoDialog.h"
#include "ui/manager/UIManager.h"
#include "ui/packages/InstalledPackages.h"
#include "ui/packages/PackageInstaller.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kShowInstalledPackages = 0xB2DFA135u;

// Works as a script run by tick number: each step acts on the live panes and stores what it saw in
// the public fields, which the test reads once the run is over. A step that finds no pane returns
// quietly, so a failure shows up as a field left at its starting value.
class PackageApp : public CDWKApp {
 public:
  explicit PackageApp(platform::headless::HeadlessPlatform& headless, std::string stickers)
      : m_headless(headless), m_stickers(std::move(stickers)) {}
  // The base tick runs first, so a step sees the panes as that tick left them. Each tick asks for
  // the next and moves the fake clock 50 ms on, so steps ten ticks apart have 500 ms of program
  // time between them. The quit at tick 50 doesn't depend on the earlier steps, so the run ends
  // even when one of them found nothing.
  int TickHook() override {
    const int result = CDWKApp::TickHook();
    TickDemand().RequestTick();
    m_headless.GetClock().AdvanceMilliseconds(50);
    switch (++m_ticks) {
      case 10: Install(); break;
      case 20: ShowInstalled(); break;
      case 30: AskToRemove(); break;
      case 40: AnswerYes(); break;
      case 50: QuitWithoutSaving(*this); break;
      default: break;
    }
    return result;
  }

  // The counts start at -1 because 0 is a real answer: listedAfter has to be exactly 0 after the
  // removal.
  int installerRows = -1;
  int previewShown = 0;
  std::vector<std::string> installed;
  int listedBefore = -1;
  int asked = 0;
  int listedAfter = -1;
  std::vector<std::string> left;

 private:
  // Null when the pane is missing, of another type or not shown, so callers need a single check.
  template <class Pane>
  Pane* Find(int id) {
    auto* pane = dynamic_cast<Pane*>(GetUIManager()->FindPane(id, nullptr, 0, nullptr));
    return pane && pane->IsShown() ? pane : nullptr;
  }
  std::vector<std::string> Stickers() const {
    std::vector<std::string> files;
    // Iterating a folder that doesn't exist would throw; no folder counts as no files.
    if (!fs::exists(m_stickers)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(m_stickers))
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), m_stickers).string());
    // Directory iteration has no set order, and the test compares with a sorted list.
    std::sort(files.begin(), files.end());
    return files;
  }
  void Install() {
    auto* installer = Find<CTN3PackageInstaller>(CTN3PackageInstaller::kPaneId);
    if (!installer) return;
    installerRows = installer->GetRowCount();
    previewShown = installer->GetBody()->FindChildById(CTN3PackageInstaller::kPreviewId)->IsVisible();
    installer->OnControlClicked(installer->GetTickButton(1), 0);  // oak stays out
    installer->Accept(CTN3ControlPane::kOkId);
    // Read between the two Accept calls, so the list shows what the first one alone put on disk.
    installed = Stickers();
    installer->Accept(CTN3ControlPane::kOkId);
  }
  void ShowInstalled() {
    GetUIManager()->ExecuteCommand(kShowInstalledPackages, CommandParameter(), nullptr);
    if (auto* pane = Find<CTN3InstalledPackages>(CTN3InstalledPackages::kPaneId))
      listedBefore = pane->GetListContent()->GetChildCount();
  }
  // Only presses the button; the question is answered ten ticks later by AnswerYes.
  void AskToRemove() {
    if (auto* pane = Find<CTN3InstalledPackages>(CTN3InstalledPackages::kPaneId))
      pane->OnControlClicked(pane->GetRemoveButton(), 0);
  }
  void AnswerYes() {
    auto* question = Find<CTN3YesNoDialog>(CTN3YesNoDialog::kPaneId);
    // The caption tells the removal question from any other yes/no dialog; for another one, asked
    // stays 0 and nothing is clicked.
    if (!question || question->GetCaptionId() != CTN3InstalledPackages::kRemoveId) return;
    asked = 1;
    question->OnMessage(CTN3Pane::kMessageControlClick,
                        question->FindButton(CTN3YesNoDialog::kFirstButtonId), 0, 1);
    // Looked up again after the answer; the list and the folder are read in the same tick, so the
    // removal must be done by the time OnMessage returns.
    if (auto* pane = Find<CTN3InstalledPackages>(CTN3InstalledPackages::kPaneId))
      listedAfter = pane->GetListContent()->GetChildCount();
    left = Stickers();
  }

  platform::headless::HeadlessPlatform& m_headless;
  std::string m_stickers;
  int m_ticks = 0;
};

class PackageRunTest : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {};

}  // namespace

TEST_F(PackageRunTest, APackageFromTheCommandLineInstallsListsAndRemoves) {
  WriteProgramStrings({{200, u"Tintora 3"}, {233, u"Stickers"}, {288, u"Packages"},
                       {109021, u"Stickers"}});
  ASSERT_EQ(BuildCodecTables(), 0);
  const std::string package = scratch.Path("Garden.tpk");
  ASSERT_EQ(WriteTestPackage(GardenPackage(), scratch.Path("made"), package), 0);
  const std::string stickers = scratch.Path("home/.local/share/Brackwel Works/Tintora 3/Stickers");
  const std::string records = scratch.Path("home/.local/share/Brackwel Works/Tintora 3/Packages");

  PackageApp app(headless, stickers);
  ASSERT_EQ(RunWithArguments(app, {package}), 0);
  EXPECT_EQ(app.installerRows, 10) << "three groups and seven files";
  EXPECT_TRUE(app.previewShown);
  // Six of the package's seven files, in the sorted order Stickers gives.
  EXPECT_EQ(app.installed, (std::vector<std::string>{"Creatures/bee.png", "Creatures/snail.png",
                                                     "Leaves/fern.png", "Leaves/maple.png",
                                                     "Petals/daisy.png", "Petals/rose.png"}));
  EXPECT_EQ(app.listedBefore, 1);
  // Also gives the check on left its meaning: left is empty too when AnswerYes returned early.
  EXPECT_EQ(app.asked, 1) << "Remove asks first";
  EXPECT_EQ(app.listedAfter, 0);
  EXPECT_TRUE(app.left.empty());
  // Stickers lists regular files only, so the folder needs a check of its own.
  EXPECT_TRUE(fs::is_directory(stickers)) << "the sticker folder itself stays";
  // The order matters: is_empty throws for a path that doesn't exist.
  EXPECT_TRUE(!fs::exists(records) || fs::is_empty(records));
}
