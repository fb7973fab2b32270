// The preferences pane in the running program: opened by its command, an
// export quality set on its page and confirmed is what the next export and
// the next start use; a confirmed reset leaves no settings file behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/DWKApp.h"
#include "app/DWKBackbone.h"
#include "framework/base/FileRef.h"
#include "framework/app/TickDemand.h"
#include "framework/base/CmdTarget.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/YesNoDialog.h"
#include "ui/manager/UIManager.h"
#include "platform/headless/HeadlessFileDialog.h"
#include "plugins/PSFilterPluginManager.h"
#include "ui/kit/Button.h"
#include "ui/preferences/PrefExportEntry.h"
#include "ui/preferences/PrefFiltersEntry.h"
#include "ui/preferences/PrefStyleEntry.h"
#include "ui/preferences/PreferencesPane.h"

namespace {

constexpr uint32_t kShowPreferences = 0xB2DFA0B2u;

// On its second tick opens the preferences, lets the painter's steps run
// on the pane, notes the export quality and quits.
class PaneApp : public CDWKApp {
 public:
  int TickHook() override {
    TickDemand().RequestTick();
    if (++ticks != 2) return CDWKApp::TickHook();
    CTN3UIManager* ui = GetUIManager();
    ui->ExecuteCommand(kShowPreferences, CommandParameter(), nullptr);
    pane = dynamic_cast<CTN3PreferencesPane*>(
        ui->FindPane(CTN3PreferencesPane::kPaneId, nullptr, 0, nullptr));
    if (pane && steps) steps(*this);
    seenQuality = GetExportQuality();
    RequestQuit();
    return 0;
  }
  CTN3PreferenceEntry* Page(int pageId) const {
    for (int i = 0; pane && i < pane->GetPageCount(); ++i)
      if (pane->GetPage(i)->GetPageId() == pageId) return pane->GetPage(i);
    return nullptr;
  }
  void (*steps)(PaneApp&) = nullptr;
  // What the steps use.
  float quality = 0.0f;
  std::string exportPath;
  // What the filters and style pages left, noted by the steps.
  std::vector<std::u16string> filterFolders;
  uint32_t tint = 0;
  CTN3PreferencesPane* pane = nullptr;
  int ticks = 0;
  float seenQuality = -1.0f;
};

// The quality a JPEG file was written with, estimated as libjpeg does from
// the first entry of its luminance table (16 in the table of quality 50);
// -1 without a table.
int EstimatedJpegQuality(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t table = bytes.find("\xFF\xDB");
  if (table == std::string::npos || table + 6 > bytes.size()) return -1;
  const int first = static_cast<unsigned char>(bytes[table + 5]);
  if (first == 0) return -1;
  const double scale = first * 100.0 / 16.0;
  return static_cast<int>(scale <= 100.0 ? (200.0 - scale) / 2.0 + 0.5 : 5000.0 / scale + 0.5);
}

// Sets the export page's slider as a drag does, then OK.
void ConfirmQuality(PaneApp& app, float quality) {
  CTN3PreferenceEntry* page = app.Page(CTN3PrefExportEntry::kPageId);
  ASSERT_NE(page, nullptr);
  page->OnMessage(CTN3PreferenceEntry::kMessageValueChanged,
                  page->FindControl(CTN3PrefExportEntry::kSliderId), PayloadOf(&quality), 1);
  app.pane->Accept(CTN3ControlPane::kOkId);
}

class PreferencesPaneRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  std::string SettingsFile() const {
    return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/Tintora.prs");
  }
};

TEST_F(PreferencesPaneRunTest, AnExportQualityConfirmedWithOkIsKeptAtTheNextStart) {
  PaneApp first;
  first.quality = 0.5f;
  first.steps = [](PaneApp& app) { ConfirmQuality(app, app.quality); };
  ASSERT_EQ(Run(first), 0);
  ASSERT_NE(first.pane, nullptr);
  EXPECT_FLOAT_EQ(first.seenQuality, 0.5f);

  PaneApp second;
  ASSERT_EQ(Run(second), 0);
  EXPECT_FLOAT_EQ(second.seenQuality, 0.5f);
}

TEST_F(PreferencesPaneRunTest, TheNextJpegExportIsWrittenWithTheConfirmedQuality) {
  const struct {
    float quality;
    const char* file;
    int estimate;
  } cases[] = {{0.5f, "half.jpg", 50}, {0.95f, "fine.jpg", 95}};
  for (const auto& one : cases) {
    const std::string target = scratch.Path(one.file);
    PaneApp app;
    app.quality = one.quality;
    app.exportPath = target;
    app.steps = [](PaneApp& running) {
      ConfirmQuality(running, running.quality);
      const std::u16string path(running.exportPath.begin(), running.exportPath.end());
      tCFRef file{tCString(path.c_str())};
      ASSERT_EQ(running.SendToBackbone(CDWKBackbone::kMessageExportPainting, nullptr,
                                       PayloadOf(&file)),
                0);
    };
    ASSERT_EQ(Run(app), 0);
    ASSERT_TRUE(std::filesystem::exists(target)) << one.file;
    EXPECT_NEAR(EstimatedJpegQuality(target), one.estimate, 2) << one.file;
  }
}

TEST_F(PreferencesPaneRunTest, CancelKeepsTheQualityAsItWas) {
  PaneApp first;
  first.steps = [](PaneApp& app) {
    CTN3PreferenceEntry* page = app.Page(CTN3PrefExportEntry::kPageId);
    ASSERT_NE(page, nullptr);
    float low = 0.2f;
    page->OnMessage(CTN3PreferenceEntry::kMessageValueChanged,
                    page->FindControl(CTN3PrefExportEntry::kSliderId), PayloadOf(&low), 1);
    app.pane->Accept(CTN3ControlPane::kCancelId);
  };
  ASSERT_EQ(Run(first), 0);
  EXPECT_FLOAT_EQ(first.seenQuality, 0.85f);
}

TEST_F(PreferencesPaneRunTest, AConfirmedResetLeavesNoSettingsFileAndNothingIsSavedAtQuit) {
  PaneApp settle;
  ASSERT_EQ(Run(settle), 0);
  ASSERT_TRUE(std::filesystem::exists(SettingsFile()));

  PaneApp resetting;
  resetting.steps = [](PaneApp& app) {
    app.pane->OnMenuItemChosen(CTN3PreferencesPane::kMenuId, CTN3PreferencesPane::kResetItem);
    auto* question = dynamic_cast<CTN3YesNoDialog*>(
        app.GetUIManager()->FindPane(CTN3YesNoDialog::kPaneId, nullptr, 0, nullptr));
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->GetQuestionId(), CTN3PreferencesPane::kResetQuestion);
    // The first button's answer, as the dialog sends it.
    app.pane->OnMessage(CTN3YesNoDialog::kMessageAnswered, question, 1, 1);
  };
  ASSERT_EQ(Run(resetting), 0);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

// The painter adds a plug-in folder on the filters page and picks a style
// for the interface colour, then OK; both are what the next start has.
TEST_F(PreferencesPaneRunTest, AFilterFolderAndAStyleColourConfirmedWithOkAreKeptAtTheNextStart) {
  const std::string folder = scratch.Path("My Plug-ins/");
  std::filesystem::create_directories(folder);
  platform::headless::HeadlessFileDialog dialogs;
  platform::SetFileDialogBackend(&dialogs);
  dialogs.ScriptPath(std::filesystem::path(folder).u16string());
  // The built-in styles beside the program, named and signed as built.
  std::filesystem::create_directories(scratch.Path("program"));
  std::filesystem::create_directory_symlink(
      std::filesystem::path(TINTORA_BUILD_FOLDER) / "Interface Styles",
      scratch.Path("program/Interface Styles"));
  const std::vector<std::pair<int, const char16_t*>> styleStrings = {
      {209, u"Interface Styles.tsw"}, {229, u"Interface Styles"},
      {281, u"Tintora Swatch File"}, {266, u"SwatchSetVersion"}};
  PaneApp first;
  first.steps = [](PaneApp& app) {
    CTN3PreferenceEntry* filters = app.Page(CTN3PrefFiltersEntry::kPageId);
    auto* style = dynamic_cast<CTN3PrefStyleEntry*>(app.Page(CTN3PrefStyleEntry::kPageId));
    ASSERT_NE(filters, nullptr);
    ASSERT_NE(style, nullptr);
    filters->OnMessage(CTN3PreferenceEntry::kMessageClicked,
                       filters->FindControl(CTN3PrefFiltersEntry::kAddButton), 0, 1);
    ASSERT_GT(style->GetBuiltInStyleCount(), 2);
    style->OnMessage(CTN3PreferenceEntry::kMessageClicked, style->GetBuiltInRow(2), 0, 1);
    app.tint = style->GetButtonColour(CTN3PrefStyleEntry::kInterfaceColourButton);
    app.pane->Accept(CTN3ControlPane::kOkId);
    for (const tCFolderRef& kept : app.GetBackbone()->GetFilterPluginManager()->GetExtraFolders())
      app.filterFolders.emplace_back(kept.GetPath().View());
  };
  ASSERT_EQ(Run(first, styleStrings), 0);
  EXPECT_EQ(first.filterFolders.size(), 1u);
  platform::SetFileDialogBackend(nullptr);

  PaneApp second;
  second.steps = [](PaneApp& app) {
    CDWKBackbone* backbone = app.GetBackbone();
    ASSERT_NE(backbone, nullptr);
    ASSERT_NE(backbone->GetFilterPluginManager(), nullptr);
    for (const tCFolderRef& kept : backbone->GetFilterPluginManager()->GetExtraFolders())
      app.filterFolders.emplace_back(kept.GetPath().View());
    app.tint = app.GetUIManager()->GetInterfaceTint();
  };
  ASSERT_EQ(Run(second, styleStrings), 0);
  EXPECT_EQ(second.filterFolders,
            std::vector<std::u16string>{std::filesystem::path(folder).u16string()});
  EXPECT_EQ(second.tint, first.tint | 0xFF000000u);
  EXPECT_NE(second.tint, CTN3PrefStyleEntry::kDefaultInterfaceColour);
}

}  // namespace
