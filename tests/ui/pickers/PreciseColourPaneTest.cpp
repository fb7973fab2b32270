// The precise colour panes as the program ships them: the modal one over a
// requester's colour, the floating one over the paint colour the backbone
// keeps, driven through their sliders, field, keys and buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "platform/VirtualKeys.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/MenuManager.h"
#include "ui/pickers/FloatingPreciseColourPane.h"
#include "ui/pickers/PickerColour.h"
#include "ui/pickers/PodColourPicker.h"

namespace {

using Step = platform::headless::HeadlessBackend::InputStep;
constexpr uint32_t kPaintColour = CTN3PreciseColourPane::kMessagePaintColour;

// Keeps the paint colour, answers it, and logs every colour set.
class ColourBackbone : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code == CTN3PreciseColourPane::kMessageCurrentColour && !set) {
      *PointerOf<uint32_t>(payload) = colour;
      return 0;
    }
    if (code == kPaintColour && set) {
      colour = static_cast<uint32_t>(payload);
      sent.push_back({colour, sender});
    }
    return 0;
  }
  struct Sent {
    uint32_t colour;
    tCCmdTarget* sender;
  };
  uint32_t colour = 0xFF3366CCu;
  std::vector<Sent> sent;
};

PixelARGB PixelAt(CImWidget* widget, int x, int y) {
  CImage* image = widget->GetImage();
  if (image->IsCompressed()) image->Decompress();
  CImNav nav(image);
  return nav.GetRow(y)[x];
}

class PreciseColourPaneTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&backbone);
    RegisterPickerPanes();
    manager.SetPickerMode(0);
  }
  void TearDown() override {
    tCCmdTarget::SetBackboneTarget(nullptr);
    DialogTest::TearDown();
  }
  CTN3PreciseColourPane& OpenModal(uint32_t* colour, tCCmdTarget* requester) {
    manager.ShowPane(CTN3PreciseColourPane::kPaneId, PayloadOf(colour), requester, 0, 0, nullptr);
    auto* pane =
        dynamic_cast<CTN3PreciseColourPane*>(manager.FindPane(CTN3PreciseColourPane::kPaneId,
                                                              nullptr, 0, nullptr));
    EXPECT_NE(pane, nullptr);
    EXPECT_TRUE(pane && pane->IsOpen());
    return *pane;
  }
  CTN3FloatingPreciseColourPane* Floating() {
    return dynamic_cast<CTN3FloatingPreciseColourPane*>(
        manager.FindPane(CTN3FloatingPreciseColourPane::kPaneId, nullptr, 0, nullptr));
  }
  // As the command runs it: it opens the pane, or closes it when shown.
  void ToggleFloating() {
    manager.ShowPane(CTN3FloatingPreciseColourPane::kPaneId, 0, nullptr, 1, 0, nullptr);
  }
  static float SliderValue(CTN3PreciseColourPane& pane, int id) {
    auto* slider = dynamic_cast<CTN3BlockSlider*>(pane.FindControl(id));
    return slider ? slider->GetFraction() : NAN;
  }
  static void MoveSlider(CTN3PreciseColourPane& pane, int id, float value) {
    pane.OnMessage(CTN3BlockSlider::kMessageValueChosen, pane.FindControl(id), PayloadOf(&value),
                   1);
  }
  std::vector<int64_t> Delivered(const HeardInterfaceObject& requester) const {
    std::vector<int64_t> colours;
    for (const auto& heard : requester.heard)
      if (heard.code == CTN3PreciseColourPane::kMessageColourForRequester)
        colours.push_back(heard.payload);
    return colours;
  }

  ColourBackbone backbone;
};

}  // namespace

TEST_F(PreciseColourPaneTest, HueAndSaturationSurviveGreysBlackAndWhite) {
  // Opened on white, the pane keeps the paint colour's hue and saturation.
  float hue = 0, lightness = 0, saturation = 0;
  HlsFromColour(backbone.colour, &hue, &lightness, &saturation);
  uint32_t white = 0xFFFFFFFFu;
  HeardInterfaceObject requester;
  CTN3PreciseColourPane& pane = OpenModal(&white, &requester);
  EXPECT_EQ(pane.GetLightness(), 1.0f);
  EXPECT_EQ(pane.GetHue(), hue);
  EXPECT_EQ(pane.GetSaturation(), saturation);

  const float grey = 128.0f / 255.0f;
  struct Step {
    int slider;  // 0: the colour is set whole, as red, green and blue
    float value;
    uint32_t colour;
    float lightness, saturation;
  };
  // Each row changes one thing; the hue never changes.
  const Step steps[] = {
      {CTN3PreciseColourPane::kLightnessSliderId, 0.5f, 0, 0.5f, saturation},
      {CTN3PreciseColourPane::kSaturationSliderId, 0.0f, 0, 0.5f, 0.0f},
      {CTN3PreciseColourPane::kSaturationSliderId, 0.7f, 0, 0.5f, 0.7f},
      // A grey: saturation 0 and the grey's lightness.
      {0, 0, 0xFF808080u, grey, 0.0f},
      {CTN3PreciseColourPane::kSaturationSliderId, 0.6f, 0, grey, 0.6f},
      // Black and white: the lightness alone.
      {0, 0, 0xFF000000u, 0.0f, 0.6f},
      {0, 0, 0xFFFFFFFFu, 1.0f, 0.6f},
  };
  int row = 0;
  for (const Step& step : steps) {
    if (step.slider)
      MoveSlider(pane, step.slider, step.value);
    else
      pane.SetColour(step.colour, 1, nullptr, 1);
    ++row;
    EXPECT_NEAR(pane.GetHue(), hue, 1e-6f) << row;
    EXPECT_NEAR(pane.GetLightness(), step.lightness, 1e-5f) << row;
    EXPECT_NEAR(pane.GetSaturation(), step.saturation, 1e-5f) << row;
  }
  EXPECT_EQ(pane.GetColour(), 0xFFFFFFFFu);
  pane.Accept(0);
}

TEST_F(PreciseColourPaneTest, SliderValuesAreClampedAndOnesThatAreNoNumberChangeNothing) {
  uint32_t colour = 0xFF102030u;
  HeardInterfaceObject requester;
  CTN3PreciseColourPane& pane = OpenModal(&colour, &requester);
  const struct {
    float value;
    uint32_t colour;
  } cases[] = {{2.0f, 0xFFFF2030u}, {-1.0f, 0xFF002030u}, {NAN, 0xFF002030u},
               {INFINITY, 0xFF002030u}, {0.5f, 0xFF802030u}};
  for (const auto& c : cases) {
    MoveSlider(pane, CTN3PreciseColourPane::kRedSliderId, c.value);
    EXPECT_EQ(pane.GetColour(), c.colour) << c.value;
  }
  // The sliders show the colour back, as fractions.
  EXPECT_NEAR(SliderValue(pane, CTN3PreciseColourPane::kRedSliderId), 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(SliderValue(pane, CTN3PreciseColourPane::kBlueSliderId), 0x30 / 255.0f, 1e-6f);
  auto* swatch = dynamic_cast<CCoWidget*>(
      pane.GetBody()->FindChildById(CTN3PreciseColourPane::kCurrentSwatchId));
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->GetColour(), 0xFF802030u);
  pane.Accept(0);
}

TEST_F(PreciseColourPaneTest, EachModePaintsItsFieldAndStripFromGeometry) {
  uint32_t colour = 0xFF3366CCu;
  HeardInterfaceObject requester;
  CTN3PreciseColourPane& pane = OpenModal(&colour, &requester);
  // The mode menu's choice, its id standing in the sender's place.
  pane.OnMessage(CTN3PreciseColourPane::kMessageMenuChoice,
                 CTN3MenuManager::MenuIdAsSender(CTN3PreciseColourPane::kModeMenu), 0xB2DFA0BEu, 1);
  ASSERT_EQ(pane.GetMode(), 3);
  EXPECT_EQ(manager.GetPickerMode(), 3) << "the next pane opens in it";
  CImWidget* field = pane.GetField();
  CImWidget* strip = pane.GetStrip();
  const int right = field->GetWidth() - 1, bottom = field->GetHeight() - 1;
  // Red to the right, green upwards, blue 0 whatever the colour's blue.
  EXPECT_EQ(PixelAt(field, 0, 0) & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(PixelAt(field, right, bottom) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(PixelAt(field, right, 0) & 0xFFFFFFu, 0xFFFF00u);
  EXPECT_EQ(PixelAt(strip, 0, 0) & 0xFFFFFFu, 0x0000FFu);
  // Blue moving does not touch the field.
  const PixelARGB middle = PixelAt(field, right / 2, bottom / 2);
  MoveSlider(pane, CTN3PreciseColourPane::kBlueSliderId, 1.0f);
  EXPECT_EQ(PixelAt(field, right / 2, bottom / 2), middle);
  // Mode 0: hue across at full saturation, lightness upwards; the strip
  // greys at its bottom row.
  ASSERT_EQ(pane.SetMode(0), 0);
  const int row = bottom / 2;
  EXPECT_EQ(PixelAt(field, 0, row) & 0xFFFFFFu,
            ColourFromHls(0, 1.0f - static_cast<float>(row) / bottom, 1) & 0xFFFFFFu);
  EXPECT_EQ(PixelAt(field, 0, 0) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(PixelAt(strip, 0, strip->GetHeight() - 1) & 0xFFFFFFu,
            ColourFromHls(0, pane.GetLightness(), 0) & 0xFFFFFFu);
  EXPECT_EQ(pane.SetMode(7), kResultNotImplemented);
  EXPECT_EQ(pane.GetMode(), 0);
  pane.Accept(0);
}

TEST_F(PreciseColourPaneTest, TheTintAndTonePickerTakesThePlaceOfFieldAndStrip) {
  uint32_t colour = 0xFF3366CCu;
  HeardInterfaceObject requester;
  manager.RegisterObject(&requester);
  CTN3PreciseColourPane& pane = OpenModal(&colour, &requester);
  CDiamondPicker& picker = pane.GetTintTonePicker();
  ASSERT_NE(picker.GetRoot(), nullptr);
  EXPECT_FALSE(picker.GetRoot()->IsVisible());
  ASSERT_EQ(pane.SetMode(CTN3PreciseColourPane::kTintToneMode), 0);
  EXPECT_TRUE(picker.GetRoot()->IsVisible());
  EXPECT_FALSE(pane.GetField()->IsVisible());
  EXPECT_FALSE(pane.GetStrip()->IsVisible());
  EXPECT_NEAR(picker.GetHue(), pane.GetHue(), 1e-6f);
  // A pick in the diamond sets the pane's colour with the picker's values
  // exactly; nothing reaches the requester before OK.
  CImWidget* diamond = picker.GetDiamond();
  ASSERT_EQ(picker.PickAt(diamond, {diamond->GetWidth() / 4, diamond->GetHeight() / 2}), 0);
  EXPECT_EQ(pane.GetLightness(), picker.GetLightness());
  EXPECT_EQ(pane.GetSaturation(), picker.GetSaturation());
  EXPECT_EQ(pane.GetColour(),
            ColourFromHls(picker.GetHue(), picker.GetLightness(), picker.GetSaturation()));
  EXPECT_TRUE(Delivered(requester).empty());
  // Leaving the mode shows field and strip again.
  ASSERT_EQ(pane.SetMode(2), 0);
  EXPECT_FALSE(picker.GetRoot()->IsVisible());
  EXPECT_TRUE(pane.GetField()->IsVisible());
  pane.Accept(CTN3ControlPane::kOkId);
  platform::headless::RunUntilIdle(1000);
  EXPECT_EQ(Delivered(requester), std::vector<int64_t>{static_cast<int64_t>(
                                      ColourFromHls(picker.GetHue(), picker.GetLightness(),
                                                    picker.GetSaturation()))});
  manager.UnregisterObject(&requester);
}

TEST_F(PreciseColourPaneTest, APressOnTheFieldOrStripCountsAtItsFirstPixel) {
  struct Case {
    bool onStrip;
    uint32_t colour;
  };
  // Mode 3, the top-left pixel: on the field red 0 and green 255, on the
  // strip blue 255.
  const Case cases[] = {{false, 0xFF00FFCCu}, {true, 0xFF3366FFu}};
  for (const Case& c : cases) {
    uint32_t colour = 0xFF3366CCu;
    HeardInterfaceObject requester;
    CTN3PreciseColourPane& pane = OpenModal(&colour, &requester);
    ASSERT_EQ(pane.SetMode(3), 0);
    // Presses right after a window came up are ignored.
    headless.GetClock().AdvanceMilliseconds(500);
    CImWidget* widget = c.onStrip ? pane.GetStrip() : pane.GetField();
    tCPoint point(0, 0);
    widget->LocalToRootPoint(point);
    dynamic_cast<CBackdrop*>(pane.GetFrame()->GetBackdrop())->ScreenToLocalPoint(point);
    // A press and release without moving.
    headless.GetBackend().ScriptInput(
        dynamic_cast<CWinWindow*>(pane.GetFloatingWindow())->GetHandle(),
        {Step::Move(point.x, point.y), Step::Button(0, true, point.x, point.y),
         Step::Button(0, false, point.x, point.y)});
    platform::headless::RunUntilIdle(1000);
    EXPECT_EQ(pane.GetColour(), c.colour) << c.onStrip;
    pane.Accept(0);
    platform::headless::RunUntilIdle(1000);
  }
}

TEST_F(PreciseColourPaneTest, OnlyOkOrEnterDeliversAndOnlyOnce) {
  struct Case {
    int key;       // 0: the button
    int button;
    size_t delivered;
  };
  const Case cases[] = {{0, CTN3ControlPane::kOkId, 1},
                        {0, CTN3ControlPane::kCancelId, 0},
                        {platform::kKeyReturn, 0, 1},
                        {platform::kKeyEscape, 0, 0}};
  for (const Case& c : cases) {
    uint32_t colour = 0xFF102030u;
    HeardInterfaceObject requester;
    manager.RegisterObject(&requester);
    CTN3PreciseColourPane& pane = OpenModal(&colour, &requester);
    MoveSlider(pane, CTN3PreciseColourPane::kGreenSliderId, 1.0f);
    if (c.key)
      Key(pane, c.key);
    else
      pane.Accept(c.button);
    platform::headless::RunUntilIdle(1000);
    const std::vector<int64_t> delivered = Delivered(requester);
    ASSERT_EQ(delivered.size(), c.delivered) << c.key << " " << c.button;
    if (c.delivered) { EXPECT_EQ(static_cast<uint32_t>(delivered[0]), 0xFF10FF30u); }
    manager.UnregisterObject(&requester);
  }
  // Nothing reached the paint colour.
  EXPECT_TRUE(backbone.sent.empty());
}

TEST_F(PreciseColourPaneTest, ARequesterReleasedWhileThePaneIsOpenGetsNothing) {
  uint32_t colour = 0xFF102030u;
  auto requester = std::make_unique<HeardInterfaceObject>();
  manager.RegisterObject(requester.get());
  CTN3PreciseColourPane& pane = OpenModal(&colour, requester.get());
  manager.UnregisterObject(requester.get());
  requester.reset();
  // A call into freed memory would show under the sanitizer.
  pane.Accept(CTN3ControlPane::kOkId);
  platform::headless::RunUntilIdle(1000);
  EXPECT_TRUE(backbone.sent.empty());
}

TEST_F(PreciseColourPaneTest, TabFromBlueTypesIntoHue) {
  uint32_t colour = 0xFF102030u;
  HeardInterfaceObject requester;
  CTN3PreciseColourPane& pane = OpenModal(&colour, &requester);
  auto* blue = dynamic_cast<CTN3BlockSlider*>(pane.FindControl(CTN3PreciseColourPane::kBlueSliderId));
  auto* hue = dynamic_cast<CTN3BlockSlider*>(pane.FindControl(CTN3PreciseColourPane::kHueSliderId));
  ASSERT_TRUE(blue && hue);
  ASSERT_EQ(blue->StartTyping(1), 0);
  // Keys as the pane's window hands them to its backdrop.
  auto* own = dynamic_cast<CBackdrop*>(pane.GetFrame()->GetBackdrop());
  ASSERT_NE(own, nullptr);
  for (char16_t key : std::u16string(u"200\t")) {
    CWidget* handled = nullptr;
    own->DispatchKeyDown(&handled, key);
  }
  EXPECT_EQ(pane.GetColour(), 0xFF1020C8u);
  EXPECT_FALSE(blue->IsTyping());
  EXPECT_TRUE(hue->IsTyping());
  pane.Accept(0);
}

TEST_F(PreciseColourPaneTest, TheFloatingPaneSetsThePaintColourAtOnceAndFollowsIt) {
  ToggleFloating();
  ASSERT_NE(Floating(), nullptr);
  CTN3FloatingPreciseColourPane& pane = *Floating();
  ASSERT_TRUE(pane.IsOpen());
  EXPECT_FALSE(pane.IsModal());
  EXPECT_EQ(pane.GetColour(), 0xFF3366CCu);
  // Its own change goes to the backbone, sent by the pane.
  MoveSlider(pane, CTN3PreciseColourPane::kRedSliderId, 0.0f);
  ASSERT_EQ(backbone.sent.size(), 1u);
  EXPECT_EQ(backbone.sent[0].colour, 0xFF0066CCu);
  EXPECT_EQ(backbone.sent[0].sender, &pane);
  // Its echo changes nothing.
  pane.OnMessage(kPaintColour, &pane, 0xFF000000u, 1);
  EXPECT_EQ(pane.GetColour(), 0xFF0066CCu);
  // A colour set elsewhere moves sliders and markers and is not sent back.
  tCCmdTarget elsewhere;
  CWidget* crosshair = pane.GetField()->GetChildAt(0);
  const tCPoint before = crosshair->GetTopLeft();
  manager.Broadcast(kPaintColour, &elsewhere, 0xFF00FF00u, 1);
  EXPECT_EQ(pane.GetColour(), 0xFF00FF00u);
  EXPECT_NEAR(SliderValue(pane, CTN3PreciseColourPane::kGreenSliderId), 1.0f, 1e-6f);
  EXPECT_NE(crosshair->GetTopLeft(), before);
  EXPECT_EQ(backbone.sent.size(), 1u);
  // The command again closes it.
  ToggleFloating();
  platform::headless::RunUntilIdle(1000);
  CTN3FloatingPreciseColourPane* again = Floating();
  EXPECT_TRUE(!again || !again->IsOpen());
}
