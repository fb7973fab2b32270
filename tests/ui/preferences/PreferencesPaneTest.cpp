/*
 * Tests the preferences pane as a whole: which pages it shows, how expanding and scrolling lay
 * them out, and when an edited value is applied. A typical test opens the pane, changes a control
 * or sends a page a message, closes with OK or Cancel, and then looks at the settings, the
 * messages the backbone recorded and the captions of the notices. The backbone and the manager
 * live for a whole test, so loops over cases set up what a case depends on before they open the
 * pane.
 */
#include "tests/ui/preferences/PreferencesPaneTesting.h"

namespace {

using preferences_testing::PreferencesPaneTest;

// 129600 is the page that needs the second processor; with one processor the other seven remain in
// the same order.
TEST_F(PreferencesPaneTest, TheMultithreadingPageNeedsMoreThanOneProcessor) {
  const struct {
    int processors;
    std::vector<int> pages;
  } cases[] = {
      {1, {124950, 126020, 124935, 124988, 126000, 126030, 126050}},
      {2, {124950, 126020, 124935, 124988, 126000, 126030, 126050, 129600}},
  };
  for (const auto& one : cases) {
    // The choice of pages depends on this global, so it is set before Open; TearDown puts the
    // machine's count back.
    ProcessorCount = one.processors;
    CTN3PreferencesPane* pane = Open();
    ASSERT_NE(pane, nullptr);
    std::vector<int> shown;
    for (int i = 0; i < pane->GetPageCount(); ++i) {
      shown.push_back(pane->GetPage(i)->GetPageId());
      EXPECT_TRUE(pane->GetPage(i)->IsCollapsed()) << shown.back();
    }
    EXPECT_EQ(shown, one.pages) << one.processors;
    Close(CTN3ControlPane::kCancelId);
  }
}

// Pages are stacked with one pixel between them. Expanding inserts the content and one more pixel,
// so a content 100 high would move the later pages down by 101, and collapsing takes the same
// amount away.
TEST_F(PreferencesPaneTest, ExpandingAPageMovesTheLaterOnesByItsContentAndOnePixel) {
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  ASSERT_GE(pane->GetPageCount(), 3);
  CTN3PreferenceEntry* first = pane->GetPage(0);
  const int secondTop = TopOf(pane->GetPage(1));
  const int thirdTop = TopOf(pane->GetPage(2));
  EXPECT_EQ(secondTop, first->GetFrame()->GetFrame().bottom + 1);
  ClickHeader(first);
  EXPECT_FALSE(first->IsCollapsed());
  const int moved = first->GetContent()->GetHeight() + 1;
  EXPECT_EQ(TopOf(pane->GetPage(1)), secondTop + moved);
  EXPECT_EQ(TopOf(pane->GetPage(2)), thirdTop + moved);
  ClickHeader(first);
  EXPECT_EQ(TopOf(pane->GetPage(1)), secondTop);
}

// Goes through the window with real pointer steps, whereas ClickHeader in the other tests hands
// the page its message directly.
TEST_F(PreferencesPaneTest, AClickOnAHeaderExpandsItsPage) {
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  CTN3PreferenceEntry* page = pane->GetPage(0);
  ClickWidget(pane, page->FindControl(CTN3PreferenceEntry::kHeaderId)->GetWidget());
  EXPECT_FALSE(page->IsCollapsed());
}

TEST_F(PreferencesPaneTest, TheMenuExpandsAndCollapsesAllAndCollapsingReturnsToTheTop) {
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  CWidget* column = pane->GetColumn();
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->GetFrame().top, 0);
  EXPECT_LE(column->GetHeight(), pane->GetView()->GetHeight());
  pane->OnMenuItemChosen(CTN3PreferencesPane::kMenuId, CTN3PreferencesPane::kExpandAllItem);
  for (int i = 0; i < pane->GetPageCount(); ++i) EXPECT_FALSE(pane->GetPage(i)->IsCollapsed());
  ASSERT_GT(column->GetHeight(), pane->GetView()->GetHeight());
  // Scrolled to the end.
  column->SetY(static_cast<float>(pane->GetView()->GetHeight() - column->GetHeight()), 0);
  pane->OnMenuItemChosen(CTN3PreferencesPane::kMenuId, CTN3PreferencesPane::kCollapseAllItem);
  for (int i = 0; i < pane->GetPageCount(); ++i) EXPECT_TRUE(pane->GetPage(i)->IsCollapsed());
  EXPECT_EQ(column->GetFrame().top, 0);
}

TEST_F(PreferencesPaneTest, CollapsingTheLastPageAtTheEndLeavesNoGapBelow) {
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  CWidget* column = pane->GetColumn();
  pane->ExpandPages(-1, 1, 0);
  const int view = pane->GetView()->GetHeight();
  // A column taller than the view gets a negative top: 300 - 900 = -600 puts its bottom on the
  // view's bottom.
  column->SetY(static_cast<float>(view - column->GetHeight()), 0);
  ClickHeader(pane->GetPage(pane->GetPageCount() - 1));
  // Collapsing shortens the column. If it is still taller than the view, its bottom has to meet
  // the view's bottom again, and otherwise its top returns to 0.
  if (column->GetHeight() > view)
    EXPECT_EQ(column->GetFrame().bottom, view);
  else
    EXPECT_EQ(column->GetFrame().top, 0);
}

TEST_F(PreferencesPaneTest, CancelAppliesNothingAndReopeningShowsTheOldValues) {
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  SetValue(PageOf<CTN3PrefAutoUpdateEntry>(pane), CTN3PrefAutoUpdateEntry::kToggleId, 0.0f);
  SetValue(PageOf<CTN3PrefMultithreadingEntry>(pane), CTN3PrefMultithreadingEntry::kToggleId,
           0.0f);
  SetValue(PageOf<CTN3PrefTabletEntry>(pane), CTN3PrefTabletEntry::kTabletToggle, 0.0f);
  Close(CTN3ControlPane::kCancelId);
  // An OK would send at least the wheel setting, so an empty list shows that no page sent
  // anything.
  EXPECT_TRUE(backbone.sent.empty());
  EXPECT_EQ(MultithreadingEnabled, 1);
  EXPECT_TRUE(manager.captions.empty());

  pane = Open();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(ValueOf(PageOf<CTN3PrefAutoUpdateEntry>(pane), CTN3PrefAutoUpdateEntry::kToggleId),
            1.0f);
  EXPECT_EQ(ValueOf(PageOf<CTN3PrefMultithreadingEntry>(pane),
                    CTN3PrefMultithreadingEntry::kToggleId),
            1.0f);
}

TEST_F(PreferencesPaneTest, TheUpdateCheckIsSentOnlyWhenItChanged) {
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  SetValue(PageOf<CTN3PrefAutoUpdateEntry>(pane), CTN3PrefAutoUpdateEntry::kToggleId, 0.0f);
  Close(CTN3ControlPane::kOkId);
  EXPECT_EQ(backbone.Sent(CTN3PrefAutoUpdateEntry::kMessageAutoUpdateCheck), 1);
  EXPECT_EQ(backbone.autoUpdate, 0);
  // The recorded messages are not cleared in between, so a total still at 1 means the second OK
  // sent nothing for this setting.
  ASSERT_NE(Open(), nullptr);
  Close(CTN3ControlPane::kOkId);
  EXPECT_EQ(backbone.Sent(CTN3PrefAutoUpdateEntry::kMessageAutoUpdateCheck), 1);
  EXPECT_EQ(manager.Count(CTN3PreferencesPane::kRestartNotice), 0);
}

// Each case starts from stylus off and tablet on. Two pen settings changed together still raise
// one notice, and the wheel alone raises none.
TEST_F(PreferencesPaneTest, TabletChangesRaiseTheRestartNoticeOnce) {
  const struct {
    const char* name;
    std::vector<std::pair<int, float>> toggles;
    int notices;
  } cases[] = {
      {"unchanged", {}, 0},
      {"wheel only", {{CTN3PrefTabletEntry::kWheelToggle, 0.0f}}, 0},
      {"tablet pen off", {{CTN3PrefTabletEntry::kTabletToggle, 0.0f}}, 1},
      {"both pen paths changed",
       {{CTN3PrefTabletEntry::kTabletToggle, 0.0f}, {CTN3PrefTabletEntry::kStylusToggle, 1.0f}},
       1},
      {"pen coordinates", {{CTN3PrefTabletEntry::kPenCoordinatesToggle, 1.0f}}, 1},
      {"touch off", {{CTN3PrefTabletEntry::kTouchToggle, 0.0f}}, 1},
  };
  for (const auto& one : cases) {
    // The stored pen paths are put back through the manager itself, so the previous case's OK does
    // not leak into this one.
    SetPenPath(CTN3PrefTabletEntry::kMessageStylusInput, 0);
    SetPenPath(CTN3PrefTabletEntry::kMessageTabletInput, 1);
    backbone.sent.clear();
    manager.captions.clear();
    ResetPenInputSettings();
    CTN3PreferencesPane* pane = Open();
    ASSERT_NE(pane, nullptr);
    auto* tablet = PageOf<CTN3PrefTabletEntry>(pane);
    ASSERT_NE(tablet, nullptr);
    for (const auto& [id, value] : one.toggles) SetValue(tablet, id, value);
    Close(CTN3ControlPane::kOkId);
    EXPECT_EQ(manager.Count(CTN3PreferencesPane::kRestartNotice), one.notices) << one.name;
    // Sent on each OK, even with no toggle touched, unlike the update check.
    EXPECT_EQ(backbone.Sent(CTN3PrefTabletEntry::kMessageWheelPansCanvas), 1) << one.name;
    // The pen paths in use change only at the next start.
    EXPECT_EQ(GetPenInputSettings().wintabInput, 1) << one.name;
    EXPECT_EQ(GetPenInputSettings().tabletPcInput, 1) << one.name;
  }
}

// A shown value is rounded to hundredths, but the stored one is not: 0.853 shows as 0.85 and
// survives an untouched OK as 0.853, and a move to 0.856 is kept as it is. Moves past the ends are
// stored as 0 and 1.
TEST_F(PreferencesPaneTest, TheExportQualityIsShownToTheHundredthAndStoredClamped) {
  const struct {
    float stored;
    float moved;  // CTN3PrefExportEntry::kUnchanged: the slider is not touched
    float shown;
    float kept;
  } cases[] = {
      {0.853f, CTN3PrefExportEntry::kUnchanged, 0.85f, 0.853f},
      {0.85f, 0.856f, 0.85f, 0.856f},
      {0.85f, 0.5f, 0.85f, 0.5f},
      {0.85f, -0.25f, 0.85f, 0.0f},
      {0.85f, 1.75f, 0.85f, 1.0f},
  };
  for (const auto& one : cases) {
    app.quality = one.stored;
    CTN3PreferencesPane* pane = Open();
    ASSERT_NE(pane, nullptr);
    auto* page = PageOf<CTN3PrefExportEntry>(pane);
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(ValueOf(page, CTN3PrefExportEntry::kSliderId), one.shown);
    if (one.moved != CTN3PrefExportEntry::kUnchanged) {
      // Told to the page as the slider would report it, so values beyond the slider's ends reach
      // the page unchanged.
      float moved = one.moved;
      page->OnMessage(CTN3PreferenceEntry::kMessageValueChanged,
                      page->FindControl(CTN3PrefExportEntry::kSliderId), PayloadOf(&moved), 1);
    }
    Close(CTN3ControlPane::kOkId);
    EXPECT_FLOAT_EQ(app.quality, one.kept) << one.stored << " " << one.moved;
  }
}

TEST_F(PreferencesPaneTest, MultithreadingFollowsItsToggleWithoutARestart) {
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  SetValue(PageOf<CTN3PrefMultithreadingEntry>(pane), CTN3PrefMultithreadingEntry::kToggleId,
           0.0f);
  Close(CTN3ControlPane::kOkId);
  EXPECT_EQ(MultithreadingEnabled, 0);
  EXPECT_EQ(manager.Count(CTN3PreferencesPane::kRestartNotice), 0);
}

TEST_F(PreferencesPaneTest, TheResetItemAsksFirst) {
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  // The question is kept by the notice manager and not answered, so the reset itself must not have
  // begun.
  pane->OnMenuItemChosen(CTN3PreferencesPane::kMenuId, CTN3PreferencesPane::kResetItem);
  EXPECT_EQ(manager.Count(CTN3PreferencesPane::kResetQuestion), 1);
  EXPECT_TRUE(backbone.sent.empty());
}
// The grip sets the body's height: the view and its scroll bar take it but
// 40 pixels, and the menu button stays 6 pixels above its bottom, at the
// smallest height too, where it would otherwise lie under the buttons.
TEST_F(PreferencesPaneTest, TheViewAndTheMenuButtonFollowTheGripsHeight) {
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  CWidget* body = pane->GetBody();
  ASSERT_NE(body, nullptr);
  for (const int height : {CTN3PreferencesPane::kMinimumBodyHeight, 340, 600}) {
    SCOPED_TRACE(testing::Message() << "body " << height);
    body->SetHeight(static_cast<float>(height), 0);
    static_cast<CTN3ControlPane*>(pane)->OnBodyResized();
    for (const int id : {CTN3PreferencesPane::kViewId, CTN3PreferencesPane::kScrollBarId}) {
      const tCRect frame = body->FindChildById(id)->GetFrame();
      EXPECT_EQ(frame.top, 4) << id;
      // At height 340 the view reaches from 4 to 304, which is 300 or 40 less than the body; the
      // menu button's bottom is then at 334.
      EXPECT_EQ(frame.bottom, height - 36) << id;
    }
    EXPECT_EQ(body->FindChildById(CTN3PreferencesPane::kMenuButtonId)->GetFrame().bottom,
              height - 6);
  }
}

}  // namespace

// The slider covers 0.25 to 2.0, so a value v means 0.25 + 1.75 * v: the middle is 1.125, and the
// starting 1.5 shows as 1.25 / 1.75, about 0.714. A cancelled case has to end at that 1.5.
TEST_F(PreferencesPaneTest, PanelScaleAndRotationWaitForOk) {
  const struct {
    const char* name;
    float scaleSlider;  // -1: untouched
    int resetScale;
    int button;
    float scale;
    float rotation;
  } cases[] = {
      {"slider middle", 0.5f, 0, CTN3ControlPane::kOkId, 1.125f, 0.0f},
      {"slider middle cancelled", 0.5f, 0, CTN3ControlPane::kCancelId, 1.5f, 0.0f},
      {"reset then cancel", -1.0f, 1, CTN3ControlPane::kCancelId, 1.5f, 0.0f},
      {"reset then OK", -1.0f, 1, CTN3ControlPane::kOkId, 1.0f, 0.0f},
  };
  for (const auto& one : cases) {
    manager.GetPanelStateManager().SetGlobalPanelScale(1.5f);
    manager.GetPanelStateManager().SetGlobalPanelRotation(0.0f);
    CTN3PreferencesPane* pane = Open();
    ASSERT_NE(pane, nullptr);
    auto* page = PageOf<CTN3PrefPanelEntry>(pane);
    ASSERT_NE(page, nullptr);
    EXPECT_FLOAT_EQ(ValueOf(page, CTN3PrefPanelEntry::kScaleSlider), (1.5f - 0.25f) / 1.75f);
    if (one.scaleSlider >= 0.0f) {
      float moved = one.scaleSlider;
      page->OnMessage(CTN3PreferenceEntry::kMessageValueChanged,
                      page->FindControl(CTN3PrefPanelEntry::kScaleSlider), PayloadOf(&moved), 1);
    }
    if (one.resetScale)
      page->OnMessage(CTN3PreferenceEntry::kMessageClicked,
                      page->FindControl(CTN3PrefPanelEntry::kResetScaleButton), 0, 1);
    Close(one.button);
    EXPECT_FLOAT_EQ(manager.GetPanelStateManager().GetPanelScale(), one.scale) << one.name;
    EXPECT_FLOAT_EQ(manager.GetPanelStateManager().GetPanelRotation(), one.rotation) << one.name;
  }
}

// A turn of 1.0 leaves a panel as it was at 0, so the slider shows its start and not its end.
TEST_F(PreferencesPaneTest, AFullTurnShowsTheRotationSliderAtItsStart) {
  manager.GetPanelStateManager().SetGlobalPanelRotation(1.0f);
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  EXPECT_FLOAT_EQ(ValueOf(PageOf<CTN3PrefPanelEntry>(pane), CTN3PrefPanelEntry::kRotationSlider),
                  0.0f);
}

TEST_F(PreferencesPaneTest, ForgettingPanelPlacesActsAtOnceEvenWhenCancelled) {
  // With 1 as second argument FindState creates the missing state, which the count confirms; with
  // 0, as at the end, it just looks and gives null.
  manager.GetPanelStateManager().FindState(4711, 1);
  ASSERT_EQ(manager.GetPanelStateManager().GetStateCount(), 1);
  CTN3PreferencesPane* pane = Open();
  ASSERT_NE(pane, nullptr);
  auto* page = PageOf<CTN3PrefPanelEntry>(pane);
  page->OnMessage(CTN3PreferenceEntry::kMessageClicked,
                  page->FindControl(CTN3PrefPanelEntry::kForgetPlacesButton), 0, 1);
  // Checked before Close, so the notice must come from the click itself.
  EXPECT_EQ(manager.Count(CTN3PreferencesPane::kRestartNotice), 1);
  Close(CTN3ControlPane::kCancelId);
  EXPECT_EQ(manager.GetPanelStateManager().FindState(4711, 0), nullptr);
}
