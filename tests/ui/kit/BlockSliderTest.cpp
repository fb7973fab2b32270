/*
 * Drives the block slider through its widgets: values reach it as messages or as scripted mouse
 * and key input, and the tests read back the fraction, the displayed text, the fill width and the
 * reports the owner heard. The fixture's helpers wrap these paths, with one message for a value or
 * a typed text and a whole gesture for a drag. On the default slider the widget is 245 wide and
 * the value box takes 45, so positions 0 to 200 stand for the fractions 0 to 1. Tests that open
 * the entry also check the modal stack it uses.
 */
#include <cmath>
#include <limits>

#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffect.h"
#include "tests/ui/kit/ValueControlTesting.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/Button.h"

namespace {

constexpr int kShiftKey = 0x10;

class BlockSliderTest : public ValueControlTest {
 protected:
  CTN3BlockSlider* MakeSlider(int id, const CTN3BlockSliderCreator& creator) {
    return Bind<CTN3BlockSlider>(id, PayloadOf(&creator));
  }
  CTN3BlockSlider* MakeSlider(int id = kSliderId) { return MakeSlider(id, {}); }
  // Falls back to "(none)" when the display is missing or is no text widget, so a comparison fails
  // with a readable text.
  tCString Display(CTN3BlockSlider* slider) {
    auto* display = dynamic_cast<CTxWidget*>(
        slider->GetWidget()->FindChildById(CTN3BlockSlider::kValueDisplayId));
    return display ? display->GetText() : tCString(u"(none)");
  }
  CTxEdWidget* Field(CTN3BlockSlider* slider) { return slider->GetEntry()->GetTextWidget(); }
  void Set(CTN3BlockSlider* slider, float fraction) {
    // The payload is the address of the parameter, so the slider has to read the number before
    // OnMessage returns.
    slider->OnMessage(CTN3BlockSlider::kMessageValue, &owner, PayloadOf(&fraction), 1);
  }
  void Typed(CTN3BlockSlider* slider, const char16_t* text) {
    tCString typed(text);
    slider->OnMessage(CTN3BlockSlider::kMessageTypedText, &owner, PayloadOf(&typed), 1);
  }
  // A press on the track at x, dragged along to each x, released at the
  // last.
  void Drag(CTN3BlockSlider* slider, std::vector<int> xs) {
    // xs must hold at least one position, as its first and last are read directly. The first move
    // repeats the press point: {50, 120, 230} gives a press at 50, moves to 50, 120 and 230, and a
    // release at 230.
    CWidget* track = slider->GetWidget();
    std::vector<Step> steps;
    const tCPoint press = ClientPoint(track, tCPoint(xs.front(), 10));
    steps.push_back(Step::Button(0, true, press.x, press.y));
    for (const int x : xs) {
      const tCPoint at = ClientPoint(track, tCPoint(x, 10));
      steps.push_back(Step::Move(at.x, at.y));
    }
    const tCPoint release = ClientPoint(track, tCPoint(xs.back(), 10));
    steps.push_back(Step::Button(0, false, release.x, release.y));
    Script(steps);
  }
};

TEST_F(BlockSliderTest, AReversedRangeIsTurnedAroundAndAnEmptyOneBecomesZeroToOne) {
  const struct {
    // 50..10 is taken as 10..50, so 30 gives (30 - 10) / 40 = 0.5 and 10 gives 0. The empty 5..5
    // becomes 0..1, where 0.25 maps to itself and 7 is clamped to 1.
    float min, max, shown, fraction;
  } cases[] = {{50, 10, 30, 0.5f}, {50, 10, 10, 0.0f}, {5, 5, 0.25f, 0.25f}, {5, 5, 7, 1.0f}};
  for (const auto& c : cases) {
    // Each pass binds a new slider to the same widget id, so the one of the pass before is dropped
    // first.
    controls.clear();
    CTN3BlockSlider* slider = MakeSlider(kSliderId, {-1, 0, 0, c.min, c.max, 1});
    EXPECT_FLOAT_EQ(slider->ToFraction(c.shown), c.fraction) << c.min << ".." << c.max;
  }
}

TEST_F(BlockSliderTest, PercentagesShowWholeNumbersWithTheUnitAndTypedOnesAreClamped) {
  CTN3BlockSlider* slider = MakeSlider();
  Set(slider, 0.375f);
  // 0.375 is 37.5 percent, shown rounded.
  EXPECT_EQ(Display(slider), tCString(u"38%"));
  EXPECT_TRUE(Reported().empty());
  Typed(slider, u"150");
  EXPECT_EQ(slider->GetFraction(), 1.0f);
  Typed(slider, u"-5");
  EXPECT_EQ(slider->GetFraction(), 0.0f);
  // The owner hears the clamped fractions, not the 1.5 and -0.05 that were typed; the value set by
  // message above was not reported.
  EXPECT_EQ(Reported(), (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(BlockSliderTest, RealsShowOneDecimalAndAreReadAloneOfTheLocale) {
  CTN3BlockSliderCreator creator(kMillimetreString, 0, 0, 0.0f, 100.0f, 1);
  CTN3BlockSlider* slider = MakeSlider(kSliderId, creator);
  Set(slider, 0.125f);
  EXPECT_EQ(Display(slider), tCString(u"12.5 mm"));
  // On the range 0..100 a typed 7.5 gives 0.075, with or without the unit. Text that yields no
  // finite number sets the minimum.
  const struct {
    const char16_t* text;
    float fraction;
  } cases[] = {{u"7.5", 0.075f}, {u"7.5 mm", 0.075f}, {u"inf", 0.0f},    {u"1e999", 0.0f},
               {u"nan", 0.0f},   {u"abc", 0.0f},     {u"+20", 0.2f},     {u"", 0.0f}};
  for (const auto& c : cases) {
    // Starting each case from 0.5 tells a value set to the minimum from one left as it was.
    Set(slider, 0.5f);
    Typed(slider, c.text);
    EXPECT_FLOAT_EQ(slider->GetFraction(), c.fraction) << tCString(c.text).ToNarrow();
  }
  Typed(slider, u"7.5");
  EXPECT_EQ(Display(slider), tCString(u"7.5 mm"));
}

TEST_F(BlockSliderTest, ANonFiniteFractionIsRefusedAndTheFillStaysOnTheTrack) {
  CTN3BlockSlider* slider = MakeSlider();
  Set(slider, 0.5f);
  EXPECT_EQ(slider->GetFillWidth(), 100);
  Set(slider, std::numeric_limits<float>::quiet_NaN());
  Set(slider, std::numeric_limits<float>::infinity());
  EXPECT_EQ(slider->GetFraction(), 0.5f);
  // A fraction beyond the range is kept, as panes may set one.
  Set(slider, 1.5f);
  EXPECT_EQ(slider->GetFraction(), 1.5f);
  // Only the fill is limited: 1.5 would give 300, but it stops at 200, where the value box begins.
  // The excluded region covers the rest, up to the right edge at 245.
  EXPECT_EQ(slider->GetFillWidth(), 200);
  const CRegion& unfilled = slider->GetWidget()->GetOverEffect(0)->GetExcluded();
  EXPECT_EQ(unfilled.GetBounds(), tCRect(200, 0, 245, 20));
}

TEST_F(BlockSliderTest, ADragSetsTheFractionFromTheTrackLessTheValueBox) {
  CTN3BlockSlider* slider = MakeSlider();
  // 230 lies in the value box, past the 200 that count, so the fraction stops at 1.
  Drag(slider, {50, 120, 230});
  EXPECT_EQ(slider->GetFraction(), 1.0f);
  EXPECT_EQ(Display(slider), tCString(u"100%"));
  ASSERT_FALSE(Reported().empty());
  EXPECT_EQ(Reported().back(), 1.0f);
}

TEST_F(BlockSliderTest, ASliderNoWiderThanItsValueBoxKeepsItsValueWhenDragged) {
  CTN3BlockSlider* slider = MakeSlider(kNarrowSliderId);
  Set(slider, 0.25f);
  // The value box leaves no width to divide by, so no position can be turned into a fraction and
  // the 0.25 stays.
  Drag(slider, {5, 20, 40});
  EXPECT_EQ(slider->GetFraction(), 0.25f);
  EXPECT_EQ(slider->GetFillWidth(), 0);
}

TEST_F(BlockSliderTest, WithoutReportsWhileDraggingOnlyAChangedDragReportsOnceAtItsEnd) {
  // The 0 at the end turns off reports during the drag. The pointer passes 0.1 and 0.3, but only
  // the final 100 / 200 = 0.5 is heard.
  CTN3BlockSlider* slider = MakeSlider(kSliderId, {-1, 1, 1, 0.0f, 1.0f, 0});
  Drag(slider, {20, 60, 100});
  EXPECT_EQ(Reported(), (std::vector<float>{0.5f}));
  owner.heard.clear();
  // Passes through 0.75 but ends on the 0.5 it began with, so there is nothing to report.
  Drag(slider, {100, 150, 100});
  EXPECT_TRUE(Reported().empty());
}

TEST_F(BlockSliderTest, AClickOnTheValueBoxTypesAndEnterCommitsAnEmptyTextAsTheMinimum) {
  CTN3BlockSlider* slider = MakeSlider();
  Set(slider, 0.5f);
  Field(slider)->EnableEvents(Field(slider)->GetEventMask(), 1);
  const tCPoint box = CentreOf(slider->GetValueBox()->GetWidget());
  Script({Step::Button(0, true, box.x, box.y), Step::Button(0, false, box.x, box.y)});
  ASSERT_TRUE(slider->IsTyping());
  // The entry opens with the number alone, without the percent sign of the display.
  EXPECT_EQ(Field(slider)->GetText(), tCString(u"50"));
  EXPECT_TRUE(slider->GetEntry()->GetWidget()->IsVisible());
  // The whole text selected goes.
  Type(u"\b\r");
  EXPECT_EQ(slider->GetFraction(), 0.0f);
  EXPECT_EQ(Reported(), (std::vector<float>{0.0f}));
  EXPECT_FALSE(slider->IsTyping());
  EXPECT_FALSE(slider->GetEntry()->GetWidget()->IsVisible());
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

TEST_F(BlockSliderTest, EscapeEndsTypingAndChangesNothing) {
  CTN3BlockSlider* slider = MakeSlider();
  Set(slider, 0.25f);
  slider->StartTyping(1);
  // Committed, the 80 would give 0.8; Escape drops it and the display is back at 25%.
  Type(u"80\x1b");
  EXPECT_EQ(slider->GetFraction(), 0.25f);
  EXPECT_EQ(Display(slider), tCString(u"25%"));
  EXPECT_TRUE(Reported().empty());
  EXPECT_FALSE(slider->GetEntry()->GetWidget()->IsVisible());
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

TEST_F(BlockSliderTest, TabPastTheLastSliderCommitsAndEndsTyping) {
  CTN3BlockSlider* slider = MakeSlider();
  slider->StartTyping(1);
  // No next slider is linked, so Tab has nowhere to take the typing: it commits, reports once and
  // closes the entry.
  Type(u"40\t");
  EXPECT_FLOAT_EQ(slider->GetFraction(), 0.4f);
  EXPECT_EQ(Reported().size(), 1u);
  EXPECT_FALSE(slider->IsTyping());
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

TEST_F(BlockSliderTest, ShiftTabMovesTheTypingBackWithTheTextSelected) {
  CTN3BlockSlider* first = MakeSlider();
  CTN3BlockSlider* second = MakeSlider(kSecondSliderId);
  first->SetNextSlider(second);
  second->SetPreviousSlider(first);
  Set(first, 0.3f);
  second->StartTyping(1);
  // Shift goes down and up as steps of its own around the typing, so that the Tab within it counts
  // as Shift+Tab.
  Script({Step::Key(kShiftKey, true)});
  Type(u"60\t");
  Script({Step::Key(kShiftKey, false)});
  EXPECT_FLOAT_EQ(second->GetFraction(), 0.6f);
  EXPECT_FALSE(second->IsTyping());
  ASSERT_TRUE(first->IsTyping());
  EXPECT_EQ(Field(first)->GetText(), tCString(u"30"));
  // The whole text is selected: what is typed replaces it.
  Type(u"7\r");
  // Added to the 30 instead of replacing it, the 7 would have made 307 or 730, both clamped to 1.
  EXPECT_FLOAT_EQ(first->GetFraction(), 0.07f);
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

TEST_F(BlockSliderTest, EndingTypingLeavesAnotherWidgetsInputEntry) {
  CTN3BlockSlider* slider = MakeSlider();
  slider->StartTyping(1);
  CWidget* popup = Widget(kNarrowSliderId);
  ASSERT_EQ(PushModalWidget(popup, 1), 0);
  CWidget* handled = nullptr;
  // The key goes straight to the field, as the popup now tops the modal stack. The slider must
  // take out its own entry from below the popup, not whatever lies on top.
  Field(slider)->DispatchKeyDown(&handled, 27);
  EXPECT_EQ(GetTopModalWidget(), popup);
  RemoveModalWidget(popup);
  // With the popup gone the stack is empty, so the slider's entry had left it too.
  EXPECT_EQ(GetTopModalWidget(), nullptr);
}

TEST_F(BlockSliderTest, TheLabelTakesAColonOnce) {
  const struct {
    const char16_t* text;
    // A colon already there is not doubled, and an unset text stays empty instead of showing a
    // lone colon.
    const char16_t* shown;
  } cases[] = {{u"Size", u"Size:"}, {u"Size:", u"Size:"}, {u"%%unset", u""}};
  for (const auto& c : cases) {
    controls.clear();
    CTN3BlockSliderCreator creator;
    creator.labelText = tCString(c.text);
    CTN3BlockSlider* slider = MakeSlider(kSliderId, creator);
    auto* label =
        dynamic_cast<CTxWidget*>(slider->GetWidget()->FindChildById(CTN3BlockSlider::kLabelId));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), tCString(c.shown));
  }
}

}  // namespace
