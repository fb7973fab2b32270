/*
 * Binds push buttons to the widgets of the control test window and checks what they draw, how they
 * fit their label and what they send. Strings and images that a button reads while it is built are
 * set up before Bind, and the outcome is then read from the child widgets or from drawn pixels.
 * The pointer tests feed a Script of steps and let time pass with TickAfter, because the glow
 * moves with the clock. Messages from the button collect in the fixture's owner, and commands it
 * runs collect in the fixture's manager.
 */
#include "framework/imaging/ImageList.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffect.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "tests/ui/kit/ControlTesting.h"
#include "ui/kit/PushButton.h"

namespace {

// Adds two readers to the shared control fixture, so that the tests judge a button by its label
// widget and its pixels and not by its own bookkeeping.
class PushButtonTest : public ControlTest {
 protected:
  // Gives null when the child is absent or is no text widget, as dynamic_cast passes null through;
  // the tests count on the layout holding one.
  CTxWidget* LabelOf(CTN3PushButton* button) {
    return dynamic_cast<CTxWidget*>(button->GetWidget()->FindChildById(CTN3PushButton::kLabelId));
  }
  // The widget has to be a CImWidget, and x and y have to lie inside its image.
  uint32_t ImagePixel(CWidget* widget, int x, int y) {
    auto* image = dynamic_cast<CImWidget*>(widget);
    // The rows are read below as plain 32-bit pixels, so a compressed image must be expanded
    // first.
    if (image->IsImageCompressed()) image->DecompressImage();
    CImNav nav(image->GetImage());
    return nav.GetRow(y)[x];
  }
};

// A wide or square button is matched by its height and a tall one by its width: 80 x 30 gives
// 130003, while 30 x 100 gives 130004. A size without a skin gives 0, as 35 high does.
TEST_F(PushButtonTest, SkinsAreChosenByTheButtonsShape) {
  struct Case {
    int width;
    int height;
    int altSkin;
    int skin;
  };
  // The edges matter here. 40 x 100 gives 0 although 80 x 40 has a skin, so the tall sizes have
  // their own list. 30 x 30 counts as horizontal, and the alternative changes 40 high but leaves
  // 24 high at 130001.
  const Case cases[] = {
      {80, 24, 0, 130001}, {80, 30, 0, 130003}, {80, 40, 0, 130005}, {80, 40, 1, 130006},
      {80, 50, 0, 130007}, {80, 60, 0, 130009}, {80, 35, 0, 0},      {30, 100, 0, 130004},
      {40, 100, 0, 0},     {30, 30, 0, 130003}, {24, 24, 1, 130001},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTN3PushButton::SkinIdForSize(c.width, c.height, c.altSkin), c.skin)
        << c.width << " x " << c.height << " alt " << c.altSkin;
}

TEST_F(PushButtonTest, BuildLaysTheSkinTheLabelStringAndHidesAMissingStateImage) {
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  // The skin of its size is laid whole.
  EXPECT_EQ(ImagePixel(button->GetWidget(), 40, 12), 0xFF102030u);
  EXPECT_EQ(button->IsHorizontal(), 1);
  // Build value 0: the widget's own id names the label, and there is no
  // state image.
  EXPECT_EQ(LabelOf(button)->GetText(), tCString(u"Push"));
  // The child is there even without an image; it is hidden, not left out, so code that looks it up
  // still finds it.
  CWidget* state = button->GetWidget()->FindChildById(CTN3PushButton::kStateImageId);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->IsVisible(), 0);
  ASSERT_NE(button->GetGlowEffect(), nullptr);
  // The effect exists from the start at opacity 0, so hovering only has to raise it.
  EXPECT_EQ(button->GetGlowEffect()->GetOpacity(), 0);
}

TEST_F(PushButtonTest, AnUnsetLabelStringLeavesTheResourcesText) {
  // Has to come before Bind, which lays the label. With this text under the button's id the label
  // keeps the "Label" that it came with.
  SetString(kPushId, "%%unset");
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  EXPECT_EQ(LabelOf(button)->GetText(), tCString(u"Label"));
}

TEST_F(PushButtonTest, AVerticalButtonTakesTheVerticalSkinAndAnotherSizeKeepsItsImage) {
  CTN3PushButton* tall = Bind<CTN3PushButton>(kTallPushId);
  EXPECT_EQ(tall->IsHorizontal(), 0);
  EXPECT_EQ(ImagePixel(tall->GetWidget(), 15, 50), 0xFF203040u);
  // 35 high has no skin: the widget keeps what it showed.
  CWidget* widget = tall->GetWidget();
  // SkinIdForSize gives 0 for 80 x 35, so Restyle has nothing to lay and must leave the pixels
  // alone.
  widget->SetSize(80, 35, 0);
  const uint32_t before = ImagePixel(widget, 10, 10);
  tall->Restyle(0);
  EXPECT_EQ(ImagePixel(widget, 10, 10), before);
  // 40 high is scaled from the 80 x 40 skin; with its ends kept.
  widget->SetSize(120, 40, 0);
  tall->OnResize(0);
  // The direction is worked out again from the new size: 120 x 40 is wider than high, so the
  // button that began vertical turns horizontal.
  EXPECT_EQ(tall->IsHorizontal(), 1);
  EXPECT_EQ(ImagePixel(widget, 60, 20), 0xFF304050u);
  // The corner shows that the kept ends come from the same skin as the middle.
  EXPECT_EQ(ImagePixel(widget, 2, 2), 0xFF304050u);
}

// Fitting: a label wider than the button less 6 shrinks a point at a time,
// at most six times and never from below 10 points, and is then placed by
// the size it reached.
TEST_F(PushButtonTest, ALongLabelIsFittedIntoTheButton) {
  SetString(kPushId, "A much longer label");
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  CTxWidget* label = LabelOf(button);
  const float size = label->GetPointSize();
  // Shrinking starts at 12 points. Six steps could reach 6, but a step is taken only from 10 or
  // more, so the run 12, 11, 10, 9 ends at 9, the tighter of the two lower bounds.
  EXPECT_LT(size, 12.0f);
  EXPECT_GE(size, 12.0f - 6.0f);
  EXPECT_GE(size, 9.0f);
  // For the button of 80 this allows a label of 74 pixels.
  const bool fits = label->GetWidth() <= button->GetWidget()->GetWidth() - 6;
  // Either it fits, or it could shrink no further.
  EXPECT_TRUE(fits || size < 10.0f || size == 6.0f) << label->GetWidth() << " at " << size;
  // Adding a half before the cast rounds to the nearest point, so 9.5 counts as 10. The label's
  // top is then 6 up to 10 points, 5 for 11 and 12, and 3 above that.
  const int rounded = static_cast<int>(size + 0.5f);
  const int top = rounded <= 10 ? 6 : rounded <= 12 ? 5 : 3;
  EXPECT_EQ(label->GetTopLeft().y, top);
}

// A label that fits is not placed by its size: 12 points would give a top of 5 by the rule for
// shrunken labels, yet the label stays at 2.
TEST_F(PushButtonTest, AShortLabelKeepsItsSizeAndPlace) {
  SetString(kPushId, "Go");
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  EXPECT_EQ(LabelOf(button)->GetPointSize(), 12.0f);
  EXPECT_EQ(LabelOf(button)->GetTopLeft().y, 2);
}

TEST_F(PushButtonTest, TheLabelStringFileOffsetMovesTheLabel) {
  // The offset is added to the resting top of 2, which gives 5. It is set before Bind because the
  // label is placed during the build.
  SetString(CTN3PushButton::kLabelOffsetString, "3");
  SetString(kPushId, "Go");
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  EXPECT_EQ(LabelOf(button)->GetTopLeft().y, 5);
}

TEST_F(PushButtonTest, SetLabelTextAndFitOnlyWidensTheButton) {
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  CWidget* widget = button->GetWidget();
  EXPECT_EQ(button->SetLabelTextAndFit(tCString(u"Go"), 0), 0);
  EXPECT_EQ(widget->GetWidth(), 80);
  EXPECT_EQ(button->SetLabelTextAndFit(tCString(u"A label wider than the button"), 0), 0);
  const int labelWidth = LabelOf(button)->GetWidth();
  // Makes sure that the long text really needs more than the 80 pixels; otherwise the width check
  // below would prove nothing.
  ASSERT_GT(labelWidth + 20, 80);
  EXPECT_EQ(widget->GetWidth(), labelWidth + 20);
  // Laid again: the 24-pixel skin stretched across the new width.
  EXPECT_EQ(ImagePixel(widget, widget->GetWidth() / 2, 12), 0xFF102030u);
  // A shorter text leaves the wider size in place, so the button never jumps back when its label
  // changes.
  EXPECT_EQ(button->SetLabelTextAndFit(tCString(u"Go"), 0), 0);
  EXPECT_EQ(widget->GetWidth(), labelWidth + 20);
}

// The glow: 0 to 180 while the pointer rests on the button (one unit a
// millisecond, eased), back to 0 once it left.
TEST_F(PushButtonTest, TheGlowFollowsThePointer) {
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  CWidgetEffectBase* glow = button->GetGlowEffect();
  ASSERT_NE(glow, nullptr);
  const tCPoint on = CentreOf(button->GetWidget());
  Script({Step::Move(on.x, on.y)});
  // One tick lets the button notice the pointer and send its hover message before the glow is
  // measured.
  TickAfter(1);
  EXPECT_EQ(owner.Codes(), std::vector<uint32_t>{CTN2Control::kMessageHoverEntered});
  // Half of the 180 millisecond rise. The easing makes the exact value awkward to state, so only
  // the open range is checked.
  TickAfter(90);
  EXPECT_GT(glow->GetOpacity(), 0);
  EXPECT_LT(glow->GetOpacity(), 180);
  // 90 and 91 make 181 milliseconds, one more than the rise takes.
  TickAfter(91);
  EXPECT_EQ(glow->GetOpacity(), 180);
  Script({Step::Move(10, 180)});
  TickAfter(1);
  // Again one millisecond more than the full fade from 180 to 0, after a tick that notices the
  // pointer has left.
  TickAfter(181);
  EXPECT_EQ(glow->GetOpacity(), 0);
  EXPECT_EQ(owner.Codes(), (std::vector<uint32_t>{CTN2Control::kMessageHoverEntered,
                                                  CTN2Control::kMessageHoverLeft}));
}

TEST_F(PushButtonTest, HeldGlowsAndActivation) {
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  CWidgetEffectBase* glow = button->GetGlowEffect();
  CWidget* widget = button->GetWidget();
  button->SetHighlight(1, 1, 0);
  EXPECT_EQ(glow->GetOpacity(), 180);
  // Longer than the whole fade, and no pointer move was scripted: a highlight set by hand does not
  // run down with the clock.
  TickAfter(200);
  EXPECT_EQ(glow->GetOpacity(), 180);
  button->SetActive(0, 1, 0);
  EXPECT_EQ(widget->GetOpacity(), 128);
  // Switching the button off replaces the highlight by state 2 and drops the glow at once.
  // Switching it on again gives state 0, so the earlier highlight does not return.
  EXPECT_EQ(button->GetHighlightState(), 2);
  EXPECT_EQ(glow->GetOpacity(), 0);
  button->SetActive(1, 1, 0);
  EXPECT_EQ(widget->GetOpacity(), 255);
  EXPECT_EQ(button->GetHighlightState(), 0);
  button->SetHighlight(1, 1, 0);
  button->ResetHighlight();
  EXPECT_EQ(button->GetHighlightState(), 0);
  EXPECT_EQ(glow->GetOpacity(), 0);
}

TEST_F(PushButtonTest, AClickRunsTheCommandThroughTheInterfaceManager) {
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  button->SetCommandId(static_cast<int>(kCommand));
  const tCPoint on = CentreOf(button->GetWidget());
  Script({Step::Button(0, true, on.x, on.y), Step::Button(0, false, on.x, on.y)});
  EXPECT_EQ(manager.ran, std::vector<uint32_t>{kCommand});
  // Released outside, nothing runs.
  manager.ran.clear();
  Script({Step::Button(0, true, on.x, on.y), Step::Move(10, 180), Step::Button(0, false, 10, 180)});
  EXPECT_TRUE(manager.ran.empty());
  // A right press released elsewhere sends its press only.
  owner.heard.clear();
  Script({Step::Button(1, true, on.x, on.y), Step::Move(10, 180), Step::Button(1, false, 10, 180)});
  std::vector<uint32_t> codes;
  // The owner hears other messages too, such as the hover ones, so only the two right-button codes
  // are compared.
  for (uint32_t code : owner.Codes())
    if (code == CTN2Control::kMessageRightPressed || code == CTN2Control::kMessageRightClicked)
      codes.push_back(code);
  EXPECT_EQ(codes, std::vector<uint32_t>{CTN2Control::kMessageRightPressed});
}

TEST_F(PushButtonTest, TheTintBroadcastColoursTheGlow) {
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId);
  const uint32_t blue = 0xFF3060C0u;
  // The payload is the address of the colour, so the colour has to sit in a variable that lives
  // through the call.
  EXPECT_EQ(button->OnMessage(CTN2Control::kMessageTint, nullptr, PayloadOf(&blue), 1), 0);
  // An unchecked cast: it holds only while the button builds its glow as a gradient effect.
  auto* glow = static_cast<CWidgetEffectGradient*>(button->GetGlowEffect());
  EXPECT_EQ(glow->GetBlendMode(), 27);
  EXPECT_EQ(glow->GetGradient().GetPoint(0).colour, blue);
}

TEST_F(PushButtonTest, AStateImageListShowsItsFrames) {
  auto* list = new tCImageList8();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(list->AddImage(new CImage8(12, 10)), 0);
  // The id has to match the build value given to Bind below, which is how the button finds the
  // list.
  list->SetId(777);
  ASSERT_EQ(app.AddResource(0, list), 0);
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId, 777);
  auto* state =
      dynamic_cast<CMaskWidget*>(button->GetWidget()->FindChildById(CTN3PushButton::kStateImageId));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->IsVisible(), 1);
  EXPECT_EQ(state->GetImageList(), list);
  // The state image takes the size of a frame, 12 x 10, and not that of the button.
  EXPECT_EQ(state->GetWidth(), 12);
  EXPECT_EQ(state->GetHeight(), 10);
  EXPECT_EQ(state->GetImageIndex(), 0);
  EXPECT_EQ(button->SetChildImageFrame(1, 0), 0);
  EXPECT_EQ(state->GetImageIndex(), 1);
  // Outside the list nothing changes.
  EXPECT_EQ(button->SetChildImageFrame(2, 0), 0);
  EXPECT_EQ(button->SetChildImageFrame(-1, 0), 0);
  EXPECT_EQ(state->GetImageIndex(), 1);
}

TEST_F(PushButtonTest, AStateImageIsFittedIntoTheButton) {
  auto* picture = new CImage8(100, 16);
  picture->SetId(778);
  ASSERT_EQ(app.AddResource(1, picture), 0);
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId, 778);
  CWidget* state = button->GetWidget()->FindChildById(CTN3PushButton::kStateImageId);
  EXPECT_EQ(state->IsVisible(), 1);
  // The width is cut from 100 to the button's 80 while the height stays 16; the picture is not
  // shrunk in proportion, which would give about 13.
  EXPECT_EQ(state->GetWidth(), 80);
  EXPECT_EQ(state->GetHeight(), 16);
}

TEST_F(PushButtonTest, AMissingStateImageHides) {
  // No image of that id: the state image hides.
  CTN3PushButton* button = Bind<CTN3PushButton>(kPushId, 4242);
  CWidget* state = button->GetWidget()->FindChildById(CTN3PushButton::kStateImageId);
  EXPECT_EQ(state->IsVisible(), 0);
  // Without a list, switching frames does nothing.
  EXPECT_EQ(button->SetChildImageFrame(1, 0), 0);
}

}  // namespace
