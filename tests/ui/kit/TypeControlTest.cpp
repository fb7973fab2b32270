/*
 * Tests the control that offers a text list as a row of segments and as a popup menu. MakeType
 * puts a list in the pool, names it in the binding data and binds the control, which builds its
 * segments from it. Selections then arrive by owner message, menu choice or click, and the tests
 * compare the selected index, the part left out of the shading and the count of reports to the
 * owner. Both segments and menu depend on the list's id, with entry i holding the value 100 + i.
 */
#include <string>
#include <vector>

#include "framework/imaging/PixelBlend.h"
#include "framework/text/TextList.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "tests/ui/kit/ControlTesting.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/TypeControl.h"

namespace {

constexpr int kTypeId = 130850;
constexpr int kChoicesId = 130860;
constexpr int kMissingImagesId = 130861;

class TypeControlTest : public ResourceControlTest {
 protected:
  const char* LayoutFile() const override { return "layouts/choices.txt"; }
  tCString LayoutName() const override { return tCString(u"Choices"); }

  void SetUp() override {
    ResourceControlTest::SetUp();
    AddSkin(CTN3TypeControl::kSkinId, 60, 30, 0xFF506070u);
    owner.onMessage = [this](uint32_t code) {
      if (code == CTN3TypeControl::kMessageValueChosen) ++choices;
    };
  }
  // The choices "Choice 0" ... with the values 100, 101 ..., once per id:
  // the segments keep showing the pooled list.
  void AddChoices(int count, int listId) {
    // A list already pooled under this id keeps its count, whatever count is asked for now.
    if (app.GetResources().FindResourceById(0, listId)) return;
    auto* list = new CTextList();
    for (int i = 0; i < count; ++i) ASSERT_EQ(list->Add(tCString(u"Choice ") + i, 100 + i), 0);
    list->SetId(listId);
    ASSERT_EQ(app.AddResource(0, list), 0);
  }
  // A test that needs two different counts must give one of them its own listId, or the first list
  // would serve both. An imageListId of -1 asks for texts alone.
  CTN3TypeControl* MakeType(int count, int imageListId = -1, int listId = kChoicesId) {
    AddChoices(count, listId);
    CTN3TypeControlData data;
    data.textListId = listId;
    data.imageListId = imageListId;
    return Bind<CTN3TypeControl>(kTypeId, PayloadOf(&data));
  }
  std::vector<int> SegmentWidths(CTN3TypeControl* type) {
    std::vector<int> widths;
    for (int i = 0; i < type->GetItemCount(); ++i)
      widths.push_back(type->FindItem(i)->GetWidget()->GetWidth());
    return widths;
  }
  CWidgetEffectGradient* Shading() {
    // The shading lies on the background widget, not on the control's own.
    return dynamic_cast<CWidgetEffectGradient*>(
        Widget(CTN3TypeControl::kBackgroundId)->GetOverEffect(0));
  }
  int choices = 0;
};

// Ten is the most that is shown as segments; with eleven the control still binds but has no items.
TEST_F(TypeControlTest, ElevenChoicesBuildNoSegmentsTenBuildTen) {
  EXPECT_EQ(MakeType(11, -1, kChoicesId + 2)->GetItemCount(), 0);
  controls.clear();
  EXPECT_EQ(MakeType(10)->GetItemCount(), 10);
}

TEST_F(TypeControlTest, TheSegmentsShareTheWidthLessTheSeparators) {
  CTN3TypeControl* type = MakeType(3);
  // Two separators of one pixel leave 300 - 2 = 298 for the segments, 99 + 100 + 99. The second
  // starts at 99 + 1 = 100 and the third at 100 + 100 + 1 = 201.
  EXPECT_EQ(SegmentWidths(type), (std::vector<int>{99, 100, 99}));
  // Each segment starts after its predecessor's separator.
  EXPECT_EQ(type->FindItem(1)->GetWidget()->GetTopLeft().x, 100);
  EXPECT_EQ(type->FindItem(2)->GetWidget()->GetTopLeft().x, 201);
}

TEST_F(TypeControlTest, AControlGivenLessRoomThanItsBackgroundKeepsItsSegmentsWithinIt) {
  // A settings pane narrower than the resource: six choices in 171 pixels.
  Widget(kTypeId)->SetWidth(171.0f, 0);
  // Five separators leave 166 pixels for six segments, about 27.7 each, so the rounding must not
  // add up to push the last one past the edge.
  CTN3TypeControl* type = MakeType(6, -1, kChoicesId + 3);
  EXPECT_EQ(Widget(CTN3TypeControl::kBackgroundId)->GetWidth(), 171);
  const CWidget* last = type->FindItem(5)->GetWidget();
  EXPECT_EQ(last->GetFrame().right, 171) << "the last segment ends at the control's edge";
}

TEST_F(TypeControlTest, TheOwnersValueIsRoundedToASegmentAndOneWithoutNoneChangesNothing) {
  CTN3TypeControl* type = MakeType(3);
  // 1.6 rounds to index 2. The 7.0 further down matches none of the indices 0 to 2 and leaves the
  // selection where it was.
  float value = 1.6f;
  type->OnMessage(CTN3TypeControl::kMessageValue, &owner, PayloadOf(&value), 1);
  EXPECT_EQ(type->GetSelectedIndex(), 2);
  EXPECT_EQ(Shading()->GetExcluded().GetBounds(), type->FindItem(2)->GetWidget()->GetFrame());
  value = 7.0f;
  type->OnMessage(CTN3TypeControl::kMessageValue, &owner, PayloadOf(&value), 1);
  EXPECT_EQ(type->GetSelectedIndex(), 2);
  // Values from the owner are not reported back to it.
  EXPECT_EQ(choices, 0);
}

TEST_F(TypeControlTest, AMenuChoiceSelectsItsEntryAndOneMatchingNothingIsStillHandled) {
  CTN3TypeControl* type = MakeType(3);
  // The sender's place carries the list's id as a pointer value. It points to no object and must
  // not be dereferenced.
  auto* menu = reinterpret_cast<tCCmdTarget*>(static_cast<intptr_t>(kChoicesId));
  // 101 is an entry's value, not its index: 100 + 1 selects segment 1. The 2 returned says the
  // message was handled, which holds for the unmatched 555 too.
  EXPECT_EQ(type->HandleControlMessage(CTN3TypeControl::kMessageMenuChoice, menu, 101, 1), 2);
  EXPECT_EQ(type->GetSelectedIndex(), 1);
  EXPECT_EQ(choices, 1);
  EXPECT_EQ(type->HandleControlMessage(CTN3TypeControl::kMessageMenuChoice, menu, 555, 1), 2);
  EXPECT_EQ(type->GetSelectedIndex(), 1);
  EXPECT_EQ(choices, 1);
}

TEST_F(TypeControlTest, AClickOnASegmentSelectsAndReportsIt) {
  CTN3TypeControl* type = MakeType(3);
  const tCPoint centre = CentreOf(type->FindItem(2)->GetWidget());
  Script({Step::Button(0, true, centre.x, centre.y), Step::Button(0, false, centre.x, centre.y)});
  EXPECT_EQ(type->GetSelectedIndex(), 2);
  EXPECT_EQ(choices, 1);
}

TEST_F(TypeControlTest, AMissingImageListShowsTextsAndKeepsTheListForTheMenu) {
  // No list is pooled under kMissingImagesId, so the control falls back to the texts.
  CTN3TypeControl* type = MakeType(3, kMissingImagesId);
  EXPECT_EQ(type->UsesImages(), 0);
  EXPECT_EQ(type->GetTextListId(), kChoicesId);
  EXPECT_EQ(type->GetItemCount(), 3);
  auto* menu = reinterpret_cast<tCCmdTarget*>(static_cast<intptr_t>(kChoicesId));
  // The menu choice still finds its entry, 102 being 100 + 2, because the text list's id was kept.
  type->HandleControlMessage(CTN3TypeControl::kMessageMenuChoice, menu, 102, 1);
  EXPECT_EQ(type->GetSelectedIndex(), 2);
}

TEST_F(TypeControlTest, TheNameTakesATrailingColonOnce) {
  const struct {
    const char* text;
    // A colon is added only where none ends the text, and a placeholder gives an empty label
    // without one.
    const char16_t* shown;
  } cases[] = {{"Method", u"Method:"}, {"Method:", u"Method:"}, {"%%None", u""}};
  for (const auto& c : cases) {
    SetString(kTypeId, c.text);
    MakeType(2);
    auto* label = dynamic_cast<CTxWidget*>(Widget(CTN3TypeControl::kNameLabelId));
    EXPECT_EQ(label->GetText(), tCString(c.shown)) << c.text;
    controls.clear();
  }
}

TEST_F(TypeControlTest, ADarkTintGivesTheNeutralShading) {
  CTN3TypeControl* type = MakeType(2);
  // A grey has no saturation, and this one is dark as well, so the neutral colour is used.
  EXPECT_EQ(type->SetTint(0xFF101010u, 0), 0);
  EXPECT_EQ(Shading()->GetGradient().GetPoint(1).colour, 0xFFD0D0D0u);
  EXPECT_EQ(Shading()->GetBlendMode(), static_cast<int>(PixelBlendMode::Multiply));
}

TEST_F(TypeControlTest, ARightClickOnTheBackgroundOpensTheChoicesWithTheSelectionChecked) {
  CTN3MenuManager menus;
  // The manager keeps a pointer to this local object, which is why the test sets it back to null
  // at the end.
  manager.SetMenuManager(&menus);
  CTN3TypeControl* type = MakeType(3);
  type->SetSelection(1, 0);
  CWidget* background = Widget(CTN3TypeControl::kBackgroundId);
  const tCPoint centre = CentreOf(background);
  // Button 1 is the right one; the menu needs both its press and its release on the background.
  Script({Step::Button(1, true, centre.x, centre.y), Step::Button(1, false, centre.x, centre.y)});
  const auto asked = headless.GetMenus().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].items.size(), 3u);
  EXPECT_FALSE(asked[0].items[0].checked);
  EXPECT_TRUE(asked[0].items[1].checked);
  // The choice goes to the control, which takes it.
  EXPECT_EQ(menus.CarryOutChoice(kChoicesId, 102, type), 2);
  EXPECT_EQ(type->GetSelectedIndex(), 2);
  // A release away from the background opens nothing.
  Script(
      {Step::Button(1, true, centre.x, centre.y), Step::Move(5, 5), Step::Button(1, false, 5, 5)});
  // Still the one menu from the first click, so the release at (5, 5) asked for none.
  EXPECT_EQ(headless.GetMenus().GetAsked().size(), 1u);
  manager.SetMenuManager(nullptr);
}

}  // namespace
