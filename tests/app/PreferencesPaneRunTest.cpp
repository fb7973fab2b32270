// The preferences pane in the running program: opened by its command, an
// export quality set on its page and confirmed is what the next export and
// the next start use; a confirmed reset leaves no settings file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DWKApp.h"
#include "framework/app/TickDemand.h"
#include "framework/base/CmdTarget.h"
#include "tests/app/ProgramRunTesting.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/YesNoDialog.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/PrefExportEntry.h"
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
  CTN3PreferencesPane* pane = nullptr;
  int ticks = 0;
  float seenQuality = -1.0f;
};

class PreferencesPaneRunTest
    : public ProgramRunTest<platform::headless::HeadlessPlatform::kFakeClock> {
 protected:
  std::string SettingsFile() const {
    return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/Tintora.prs");
  }
};

TEST_F(PreferencesPaneRunTest, AnExportQualityConfirmedWithOkIsKeptAtTheNextStart) {
  PaneApp first;
  first.steps = [](PaneApp& app) {
    CTN3PreferenceEntry* page = app.Page(CTN3PrefExportEntry::kPageId);
    ASSERT_NE(page, nullptr);
    float half = 0.5f;
    page->OnMessage(CTN3PreferenceEntry::kMessageValueChanged,
                    page->FindControl(CTN3PrefExportEntry::kSliderId), PayloadOf(&half), 1);
    app.pane->Accept(CTN3ControlPane::kOkId);
  };
  ASSERT_EQ(Run(first), 0);
  ASSERT_NE(first.pane, nullptr);
  EXPECT_FLOAT_EQ(first.seenQuality, 0.5f);

  PaneApp second;
  ASSERT_EQ(Run(second), 0);
  EXPECT_FLOAT_EQ(second.seenQuality, 0.5f);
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

}  // namespace
