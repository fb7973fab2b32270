/*
 * Checks the cursor page of the preferences against the cursor manager: the page fills its
 * controls from the manager when it opens, and OK sends the settings back as commands. Tests set
 * up the manager first, open the pane, change controls by message, value or click, close it and
 * read the manager again. Closing ends the page, so the loops open a new one on each round.
 */
#include "tests/ui/preferences/PreferencesPaneTesting.h"
#include "ui/preferences/PrefCursorEntry.h"

namespace {

class PrefCursorEntryTest : public preferences_testing::PreferencesPaneTest {
 protected:
  // Hands out a reference, so a cursor manager of this class must already be registered.
  CTN2CursorManager& Cursors() {
    return *dynamic_cast<CTN2CursorManager*>(manager.GetManager(InterfaceManager::kCursors));
  }
  // Null when the pane did not open, so callers check before use.
  CTN3PrefCursorEntry* OpenPage() {
    CTN3PreferencesPane* pane = Open();
    return pane ? PageOf<CTN3PrefCursorEntry>(pane) : nullptr;
  }
  static CWidget* SliderWidget(CTN3PrefCursorEntry* page) {
    return page->FindControl(CTN3PrefCursorEntry::kOpacitySlider)->GetWidget();
  }
};

TEST_F(PrefCursorEntryTest, OnlyThePreciseStyleLetsTheOpacityBeSet) {
  CTN3PrefCursorEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // The precise style comes up twice, so the slider is seen switching off and on again. The 128 is
  // the opacity of the dimmed slider widget itself, not the cursor setting.
  const struct {
    int button;
    int active;
    int opacity;
  } steps[] = {
      {CTN3PrefCursorEntry::kPreciseButton, 1, 255},
      {CTN3PrefCursorEntry::kOutlineButton, 0, 128},
      {CTN3PrefCursorEntry::kPreciseButton, 1, 255},
      {CTN3PrefCursorEntry::kToolButton, 0, 128},
  };
  for (const auto& step : steps) {
    page->OnMessage(CTN3PreferenceEntry::kMessageClicked, page->FindControl(step.button), 0, 1);
    EXPECT_EQ(page->GetSelectedStyleButton(), step.button);
    EXPECT_EQ(page->FindControl(CTN3PrefCursorEntry::kOpacitySlider)->IsActive(), step.active)
        << step.button;
    EXPECT_EQ(SliderWidget(page)->GetOpacity(), step.opacity) << step.button;
  }
}

TEST_F(PrefCursorEntryTest, TheOpacitySliderIsStoredRoundedHalvesToEven) {
  // The slider's 0 to 1 is scaled to 0 to 255: 0.5 gives 127.5 and is stored as 128, the even
  // neighbour, while 0.25 gives 63.75 and is stored as 64.
  const struct {
    float slider;
    int opacity;
  } cases[] = {{0.5f, 128}, {1.0f, 255}, {0.0f, 0}, {0.25f, 64}};
  for (const auto& one : cases) {
    CTN3PrefCursorEntry* page = OpenPage();
    ASSERT_NE(page, nullptr);
    SetValue(page, CTN3PrefCursorEntry::kOpacitySlider, one.slider);
    Close(CTN3ControlPane::kOkId);
    EXPECT_EQ(Cursors().GetPreciseCursorOpacity(), one.opacity) << one.slider;
  }
}

TEST_F(PrefCursorEntryTest, ThePageShowsTheManagersSettings) {
  Cursors().SetCursorStyle(CTN2CursorManager::kOutlineStyle);
  Cursors().SetMagnifyPreciseCursors(1);
  Cursors().SetPreciseCursorOpacity(128);
  CTN3PrefCursorEntry* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetSelectedStyleButton(), CTN3PrefCursorEntry::kOutlineButton);
  EXPECT_EQ(ValueOf(page, CTN3PrefCursorEntry::kMagnifyToggle), 1.0f);
  // The way back divides by 255, so 128 shows as about 0.502 and not as exactly one half.
  EXPECT_FLOAT_EQ(ValueOf(page, CTN3PrefCursorEntry::kOpacitySlider), 128.0f / 255.0f);
}

// The commands go on every OK, so the manager keeps what it has when the
// page is left alone; a style it does not know chooses no button and
// sends no style.
TEST_F(PrefCursorEntryTest, OkSendsTheCursorCommandsChangedOrNot) {
  // Style 7 matches no button. The manager still holds it, and must hold it after OK too.
  const struct {
    int style;
    int styleCommands;
  } cases[] = {{CTN2CursorManager::kToolStyle, 1}, {7, 0}};
  for (const auto& one : cases) {
    Cursors().SetCursorStyle(one.style);
    Cursors().SetMagnifyPreciseCursors(1);
    Cursors().SetPreciseCursorOpacity(200);
    // Cleared after the setup, so that only commands run from here on are counted.
    manager.commands.clear();
    ASSERT_NE(OpenPage(), nullptr);
    Close(CTN3ControlPane::kOkId);
    EXPECT_EQ(manager.Ran(CTN3PrefCursorEntry::kSetCursorStyle), one.styleCommands) << one.style;
    EXPECT_EQ(manager.Ran(CTN3PrefCursorEntry::kSetMagnifyPreciseCursor), 1);
    EXPECT_EQ(manager.Ran(CTN3PrefCursorEntry::kSetPreciseCursorOpacity), 1);
    EXPECT_EQ(Cursors().GetCursorStyle(), one.style);
    EXPECT_EQ(Cursors().GetMagnifyPreciseCursors(), 1);
    // 200 goes to the slider as about 0.784 and must come back as 200: the rounding may not shift
    // an untouched value.
    EXPECT_EQ(Cursors().GetPreciseCursorOpacity(), 200);
  }
}

TEST_F(PrefCursorEntryTest, AClickedStyleReachesTheCursorManagerOnOkOnly) {
  for (const int button : {CTN3ControlPane::kCancelId, CTN3ControlPane::kOkId}) {
    // Set again on each round, so the OK round does not start from what the cancelled one left.
    Cursors().SetCursorStyle(CTN2CursorManager::kPreciseStyle);
    CTN3PreferencesPane* pane = Open();
    ASSERT_NE(pane, nullptr);
    auto* page = PageOf<CTN3PrefCursorEntry>(pane);
    // The page is expanded first, because the click needs the button to be visible.
    page->SetCollapsed(0, 1);
    ClickWidget(pane, page->FindControl(CTN3PrefCursorEntry::kToolButton)->GetWidget());
    EXPECT_EQ(page->GetSelectedStyleButton(), CTN3PrefCursorEntry::kToolButton);
    SetValue(page, CTN3PrefCursorEntry::kMagnifyToggle, 0.0f);
    Close(button);
    const bool ok = button == CTN3ControlPane::kOkId;
    EXPECT_EQ(Cursors().GetCursorStyle(),
              ok ? CTN2CursorManager::kToolStyle : CTN2CursorManager::kPreciseStyle);
  }
}

}  // namespace
