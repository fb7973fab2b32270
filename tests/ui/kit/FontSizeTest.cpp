/*
 * Exercises a font size control made of a label, a text entry, a preset arrow and a unit. Setup
 * registers the skin and the shared preset list before a control is bound, since the first one
 * built fills that list. Sizes then come in by four ways: typed keys, a menu choice, the arrow's
 * menu, or a message from the owner. The tests compare the text shown with the sizes reported to
 * the owner, and check that typing gives back its place on the modal input stack without touching
 * another widget's.
 */
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "tests/ui/kit/ControlTesting.h"
#include "ui/kit/FontSize.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/TextEdit.h"

namespace {

constexpr int kFontSizeId = 130871;

class FontSizeTest : public ControlTest {
 protected:
  const char* LayoutFile() const override { return "layouts/fontsize.txt"; }
  tCString LayoutName() const override { return tCString(u"Font sizes"); }

  // The base setup comes first because it readies the application that takes the resources. Each
  // resource gets its id before it is added.
  void SetUp() override {
    ControlTest::SetUp();
    auto* skin = new CImage8();
    ASSERT_EQ(skin->Resize(60, 24), 0);
    CImNav8(skin).Fill(200);
    skin->SetId(CTN3TextEdit::kSkin24);
    ASSERT_EQ(app.AddResource(1, skin), 0);
    // The preset list as its resource stores it.
    presets = new CTextList();
    // The single placeholder entry marks the list as not yet filled; the first control built
    // replaces it with the real sizes.
    ASSERT_EQ(presets->Add(tCString(u"sizes"), CTN3FontSize::kPresetPlaceholder), 0);
    presets->SetId(CTN3FontSize::kPresetListId);
    ASSERT_EQ(app.AddResource(0, presets), 0);
  }
  CTN3FontSize* MakeFontSize() { return Bind<CTN3FontSize>(kFontSizeId); }
  CTxEdWidget* Field(CTN3FontSize* control) { return control->GetEntry()->GetTextWidget(); }
  // The sizes reported to the owner.
  std::vector<float> Reported() const {
    std::vector<float> values;
    // The owner hears other messages too, so just those for a chosen value count, in the order
    // they came.
    for (const ControlOwner::Heard& h : owner.heard)
      if (h.code == CTN3FontSize::kMessageValueChosen) values.push_back(h.value);
    return values;
  }
  // A press on the field and the characters typed, as the window hands
  // them to its backdrop.
  void StartTyping(CTN3FontSize* control) {
    // Typing starts with a press and release on the field, not with a direct call, so the control
    // goes through its own start of typing and takes its input entry.
    Field(control)->EnableEvents(Field(control)->GetEventMask(), 1);
    const tCPoint centre = CentreOf(Field(control));
    Script({Step::Button(0, true, centre.x, centre.y), Step::Button(0, false, centre.x, centre.y)});
  }
  void Type(const std::u16string& keys) {
    for (const char16_t key : keys) {
      CWidget* handled = nullptr;
      backdrop->DispatchKeyDown(&handled, key);
    }
  }

  CTextList* presets = nullptr;
};

TEST_F(FontSizeTest, TheFirstBuildFillsTheSharedPresetsAndASecondLeavesThem) {
  MakeFontSize();
  const int sizes[] = {4, 6, 8, 9, 10, 11, 12, 14, 18, 24, 30, 36, 48, 60, 72};
  // Exactly 15 entries, with 4 at the front, show that the placeholder was replaced and not merely
  // added to.
  ASSERT_EQ(presets->GetCount(), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(presets->GetValue(i), sizes[i]);
    EXPECT_EQ(presets->GetString(i), tCString() + sizes[i]);
  }
  controls.clear();
  // Taking one entry out makes a refill visible: a second control that filled the list again would
  // bring it back to 15, while 14 shows it was left alone.
  ASSERT_EQ(presets->RemoveAt(0), 0);
  MakeFontSize();
  EXPECT_EQ(presets->GetCount(), 14);
}

TEST_F(FontSizeTest, TheRowIsLaidFromTheLabel) {
  CTN3FontSize* control = MakeFontSize();
  const int labelRight = Widget(CTN3FontSize::kLabelId)->GetFrame().right;
  // Gaps of 5 separate an entry 60 wide and an arrow 24 wide, so the parts start 5, 70 and 99
  // pixels right of the label.
  EXPECT_EQ(Widget(CTN3FontSize::kEntryId)->GetTopLeft().x, labelRight + 5);
  EXPECT_EQ(Widget(CTN3FontSize::kArrowId)->GetTopLeft().x, labelRight + 5 + 60 + 5);
  EXPECT_EQ(Widget(CTN3FontSize::kUnitId)->GetTopLeft().x, labelRight + 5 + 60 + 5 + 24 + 5);
  EXPECT_NE(control->GetArrowButton(), nullptr);
}

TEST_F(FontSizeTest, APresetChosenFromTheMenuIsShownAndReported) {
  CTN3FontSize* control = MakeFontSize();
  // For a menu choice the sender argument carries the menu's id as a number, not an object, so it
  // must be compared and never followed.
  auto* menu = reinterpret_cast<tCCmdTarget*>(static_cast<intptr_t>(CTN3FontSize::kPresetListId));
  EXPECT_EQ(control->HandleControlMessage(CTN3FontSize::kMessageMenuChoice, menu, 18, 1), 2);
  EXPECT_EQ(Field(control)->GetText(), tCString(u"18"));
  // Another menu's choice is taken and left.
  auto* other = reinterpret_cast<tCCmdTarget*>(static_cast<intptr_t>(102008));
  // The answer is 2 here as well, so the return value doesn't tell whether the choice was used;
  // the missing report of 24 does.
  EXPECT_EQ(control->HandleControlMessage(CTN3FontSize::kMessageMenuChoice, other, 24, 1), 2);
  EXPECT_EQ(Reported(), (std::vector<float>{18.0f}));
}

TEST_F(FontSizeTest, EnterReportsTheTypedSizeUnclamped) {
  CTN3FontSize* control = MakeFontSize();
  StartTyping(control);
  ASSERT_TRUE(control->IsTyping());
  // 250 is far above the largest preset of 72 and is reported as typed. The carriage return
  // commits it, ends the typing and empties the input stack.
  Type(u"250\r");
  EXPECT_EQ(Reported(), (std::vector<float>{250.0f}));
  EXPECT_FALSE(control->IsTyping());
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

TEST_F(FontSizeTest, EscapeShowsTheSizeFromBeforeAndReportsNothing) {
  CTN3FontSize* control = MakeFontSize();
  StartTyping(control);
  Type(u"7");
  // The first key replaces the size shown: the field reads 7, not 127. Escape then has to bring
  // back the 12 from before the typing.
  EXPECT_EQ(Field(control)->GetText(), tCString(u"7"));
  Type(u"\x1b");
  EXPECT_EQ(Field(control)->GetText(), tCString(u"12"));
  EXPECT_TRUE(Reported().empty());
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

TEST_F(FontSizeTest, APressElsewhereCommitsAsEnterDoes) {
  CTN3FontSize* control = MakeFontSize();
  StartTyping(control);
  Type(u"36");
  // The point lies off the field. The press alone commits the 36, with no Enter, and also frees
  // the input stack.
  Script({Step::Button(0, true, 150, 150), Step::Button(0, false, 150, 150)});
  EXPECT_EQ(Reported(), (std::vector<float>{36.0f}));
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

TEST_F(FontSizeTest, EndingTypingLeavesAnotherWidgetsInputEntry) {
  CTN3FontSize* control = MakeFontSize();
  StartTyping(control);
  // A popup opened meanwhile over the field keeps its entry.
  CWidget* popup = Widget(CTN3FontSize::kUnitId);
  ASSERT_EQ(PushModalWidget(popup, 1), 0);
  CWidget* handled = nullptr;
  // Sent straight to the field, because the popup now stands above it on the input stack. The
  // field must take out its own entry from beneath and not simply pop the top one; once the popup
  // is removed too, the stack is empty.
  Field(control)->DispatchKeyDown(&handled, u'\r');
  EXPECT_EQ(GetTopModalWidget(), popup);
  RemoveModalWidget(popup);
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

TEST_F(FontSizeTest, EscapeBeforeAnyTypingShowsZeroAndLeavesTheInputStack) {
  CTN3FontSize* control = MakeFontSize();
  Field(control)->EnableEvents(Field(control)->GetEventMask(), 1);
  CWidget* popup = Widget(CTN3FontSize::kUnitId);
  ASSERT_EQ(PushModalWidget(popup, 1), 0);
  CWidget* handled = nullptr;
  // No press came before, so no earlier size was kept and the field falls back to 0. Typing never
  // took an input entry either, so Escape must leave the popup's alone.
  Field(control)->DispatchKeyDown(&handled, 27);
  EXPECT_EQ(Field(control)->GetText(), tCString(u"0"));
  EXPECT_TRUE(Reported().empty());
  EXPECT_EQ(GetTopModalWidget(), popup);
  RemoveModalWidget(popup);
}

TEST_F(FontSizeTest, TheOwnersSizeIsShownRoundedAndAnsweredAsAWholeNumber) {
  CTN3FontSize* control = MakeFontSize();
  float size = 10.6f;
  control->OnMessage(CTN3FontSize::kMessageValue, &owner, PayloadOf(&size), 1);
  EXPECT_EQ(Field(control)->GetText(), tCString(u"11"));
  float answer = 0.0f;
  control->OnMessage(CTN3FontSize::kMessageValue, &owner, PayloadOf(&answer), 0);
  // The answer comes from the rounded size, not from the 10.6 that was set: 10.6 is shown as 11
  // and read back as 11.0. An exact comparison works because whole numbers this small are exact in
  // a float.
  EXPECT_EQ(answer, 11.0f);
  EXPECT_TRUE(Reported().empty());
}

TEST_F(FontSizeTest, TheArrowOpensThePresetsWithTheSizeShownChecked) {
  CTN3MenuManager menus;
  // The manager must know the menus before the arrow is pressed. They are local to this test while
  // the manager belongs to the fixture, so the pointer is cleared again at the end.
  manager.SetMenuManager(&menus);
  CTN3FontSize* control = MakeFontSize();
  const tCPoint arrow = CentreOf(Widget(CTN3FontSize::kArrowId));
  Script({Step::Button(0, true, arrow.x, arrow.y), Step::Button(0, false, arrow.x, arrow.y)});
  const auto asked = headless.GetMenus().GetAsked();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].items.size(), 15u);
  for (size_t i = 0; i < asked[0].items.size(); ++i)
    EXPECT_EQ(asked[0].items[i].checked, asked[0].items[i].label == u"12") << i;
  // The headless menu just records what it was asked to show, so the choice is carried out by
  // hand. It takes the same path as a real one: the field shows 24 and the owner hears it once.
  EXPECT_EQ(menus.CarryOutChoice(CTN3FontSize::kPresetListId, 24, control), 2);
  EXPECT_EQ(Field(control)->GetText(), tCString(u"24"));
  EXPECT_EQ(Reported(), (std::vector<float>{24.0f}));
  manager.SetMenuManager(nullptr);
}

}  // namespace
