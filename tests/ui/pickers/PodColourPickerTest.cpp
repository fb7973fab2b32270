#include <cmath>
#include <memory>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/ImageSaveOptions.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "tests/ui/pods/PodTesting.h"
#include "ui/manager/PaneFrameMenuOpener.h"
#include "ui/pickers/DiamondPicker.h"
#include "ui/pickers/PickerColour.h"
#include "ui/pickers/PodColourPicker.h"

namespace {

constexpr uint32_t kPaintColour = CTN3PodColourPicker::kMessagePaintColour;

// The backbone keeps the colour and the metallic value it is given.
class PickerBackbone : public PodBackbone {
 public:
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override {
    if (code == kPaintColour && set) colour = static_cast<uint32_t>(payload) | 0xFF000000u;
    if (code == CTN3PodColourPicker::kMessageMetallic) {
      float* value = PointerOf<float>(payload);
      if (!set) {
        *value = metallic;
        return 0;
      }
      metallic = *value;
      metallicSent.push_back(*value);
    }
    if (!set && (code == 0xFF00002Au || code == 0xFF00002Bu)) {
      *PointerOf<int32_t>(payload) = code == 0xFF00002Au ? autoTrace : hasTracing;
      return 0;
    }
    return PodBackbone::OnMessage(code, sender, payload, set);
  }
  std::vector<uint32_t> ColoursSent() const {
    std::vector<uint32_t> colours;
    for (const Sent& s : sent)
      if (s.code == kPaintColour) colours.push_back(static_cast<uint32_t>(s.payload));
    return colours;
  }
  float metallic = 0.0f;
  std::vector<float> metallicSent;
  int32_t autoTrace = 0;
  int32_t hasTracing = 0;
};

PixelARGB PixelAt(CImWidget* widget, int x, int y) {
  CImage* image = widget->GetImage();
  if (image->IsCompressed()) image->Decompress();
  CImNav nav(image);
  return nav.GetRow(y)[x];
}

tCPoint MarkerCentre(const CWidget* widget) {
  const tCRect& frame = widget->GetFrame();
  return {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
}

class PodColourPickerTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    tCCmdTarget::SetBackboneTarget(&colours);
    manager.SetPickerMode(2);
    StartPods();
    picker = dynamic_cast<CTN3PodColourPicker*>(
        manager.FindPane(CTN3PodColourPicker::kPaneId, pods.get(), 1, container));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->Open(0, 0, 0, 0, nullptr), 0);
  }
  void TearDown() override {
    if (picker) picker->Close(0, 0, 0, 0);
    PodTest::TearDown();
  }
  // A colour set by another part of the program, as the backbone passes it.
  void ColourFromElsewhere(uint32_t colour) { colours.OnMessage(kPaintColour, nullptr, colour, 1); }
  // The cursor over a pixel of the widget.
  void MoveCursorTo(CWidget* widget, int x, int y) {
    tCPoint point(x, y);
    widget->LocalToRootPoint(point);
    backdrop->ScreenToLocalPoint(point);
    backend().InjectMouseMove(handle, point.x, point.y);
  }

  CTN3PaneClassRegistration registration{CTN3PodColourPicker::kPaneId,
                                         ConstructPane<CTN3PodColourPicker>};
  PickerBackbone colours;
  CTN3PodColourPicker* picker = nullptr;
};

TEST_F(PodColourPickerTest, TheLayoutKeepsTheCornerGeometry) {
  ASSERT_NE(picker->GetRing(), nullptr);
  ASSERT_NE(picker->GetInnerPicker(), nullptr);
  ASSERT_NE(picker->GetDial(), nullptr);
  const int ring = picker->GetRing()->GetWidth();
  const int inner = picker->GetInnerPicker()->GetWidth();
  EXPECT_GT(ring, CTN3PodColourPicker::kRingInnerRadius);
  EXPECT_GT(inner, CTN3PodColourPicker::kInnerRadius + 1);
  EXPECT_GT(picker->GetDial()->GetWidth(), CTN3PodColourPicker::kDialInnerRadius);
  EXPECT_EQ(picker->GetRing()->GetTopLeft(), tCPoint(0, 0));
  // Every part shares the bottom-right corner.
  for (CWidget* part : {static_cast<CWidget*>(picker->GetRing()),
                        static_cast<CWidget*>(picker->GetInnerPicker()), picker->GetDial()}) {
    EXPECT_EQ(part->GetFrame().right, ring);
    EXPECT_EQ(part->GetFrame().bottom, ring);
  }
  std::unique_ptr<CImage> custom(CreateImageFromResourceId(122321, nullptr, nullptr));
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->GetWidth(), inner);
  std::unique_ptr<CImage> background(CreateImageFromResourceId(122301, nullptr, nullptr));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->GetWidth(), ring);
}

// Pixels of the ring (250 wide) and the inner area (200 wide) by mode: the
// bottom row of the band (t 0), its diagonal (t 0.5), its right column
// (t 1), and the inner area's inner edge (f 0).
TEST_F(PodColourPickerTest, TheRingAndTheAreaShowTheirAxesInEveryMode) {
  ColourFromElsewhere(0xFFFF0000u);  // hue 0, lightness 0.5, saturation 1
  struct Case {
    int mode;
    bool ring;
    int x, y;
    uint32_t rgb;
  };
  const Case cases[] = {
      {0, true, 19, 249, 0x808080},  // saturation 0: the grey of the lightness
      {0, true, 249, 19, 0xFF0000},
      {1, true, 19, 249, 0x000000},  // lightness 0
      {1, true, 249, 19, 0xFFFFFF},
      {1, false, 103, 199, 0x808080},  // saturation 0 at distance 96: 127.5 -> 128
      {2, true, 19, 249, 0xFF0000},
      {2, true, 86, 86, 0x00FFFF},
      {2, false, 103, 199, 0x000000},  // the grey of the angle's lightness
      {2, false, 199, 103, 0xFFFFFF},
      {3, true, 86, 86, 0x000080},  // round(0.5 x 255) = 128
      {4, true, 249, 19, 0x00FF00},
      {5, true, 19, 249, 0x000000},
      {5, true, 249, 19, 0xFF0000},
      {3, false, 199, 103, 0xFF0000},
      {4, false, 199, 103, 0xFF0000},
      {5, false, 199, 103, 0x0000FF},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(picker->SetMode(c.mode, 0), 0);
    CImWidget* widget = c.ring ? picker->GetRing() : picker->GetInnerPicker();
    EXPECT_EQ(PixelAt(widget, c.x, c.y) & 0xFFFFFFu, c.rgb)
        << "mode " << c.mode << (c.ring ? " ring " : " area ") << c.x << "," << c.y;
  }
}

TEST_F(PodColourPickerTest, PicksBeyondTheWidgetAreClampedToItsEdgeNeverWrapped) {
  ColourFromElsewhere(0xFF808080u);
  ASSERT_EQ(picker->SetMode(1, 0), 0);
  // Right of the ring: lightness 1; below it: lightness 0.
  EXPECT_EQ(picker->PickRing({400, 100}, 0), 2);
  EXPECT_EQ(picker->PickRing({100, 400}, 1), 2);
  // The bottom-right pixel itself: atan2(0, 0) = 0.
  EXPECT_EQ(picker->PickRing({600, 600}, 1), 2);
  // Release events are ignored.
  EXPECT_EQ(picker->PickRing({50, 50}, 2), 2);
  // After the grey set from elsewhere: white, black, and black again at the
  // corner pixel, which is another position.
  EXPECT_EQ(colours.ColoursSent(),
            (std::vector<uint32_t>{0xFF808080u, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u}));
  ASSERT_EQ(picker->SetMode(2, 0), 0);
  picker->PickRing({400, 100}, 0);
  EXPECT_EQ(picker->GetHue(), 1.0f);
  picker->PickRing({100, 400}, 1);
  EXPECT_EQ(picker->GetHue(), 0.0f);
}

TEST_F(PodColourPickerTest, PicksInModesThreeToFiveKeepTheOtherChannelsOfThePress) {
  ColourFromElsewhere(0xFF204060u);
  ASSERT_EQ(picker->SetMode(4, 0), 0);
  picker->PickRing({249, 19}, 0);  // green 255
  // Another part changes the colour during the drag; the drag keeps its own.
  ColourFromElsewhere(0xFF000000u);
  picker->PickRing({19, 249}, 1);  // green 0
  EXPECT_EQ(colours.ColoursSent().back(), 0xFF200060u);
}

TEST_F(PodColourPickerTest, TheMarkersStandAtTheColour) {
  ColourFromElsewhere(0xFFFF0000u);
  ASSERT_EQ(picker->SetMode(2, 0), 0);
  // Lightness 0.5 on the diagonal at saturation 1 on the rim; hue 0 at the
  // ring's bottom end.
  const tCPoint inner = MarkerCentre(picker->GetInnerMarker());
  EXPECT_NEAR(inner.x, 50 + 199 - std::cos(0.785398f) * 199, 1.0);
  EXPECT_NEAR(inner.y, 50 + 199 - std::sin(0.785398f) * 199, 1.0);
  const tCPoint ring = MarkerCentre(picker->GetRingMarker());
  EXPECT_NEAR(ring.x, 249 - 232, 1.0);
  EXPECT_NEAR(ring.y, 249, 1.0);
}

TEST_F(PodColourPickerTest, GreysKeepTheHueTheyWereReachedFrom) {
  ColourFromElsewhere(0xFF00FF00u);
  const float green = picker->GetHue();
  EXPECT_NEAR(green, 1.0f / 3.0f, 1e-5f);
  for (uint32_t grey : {0xFF808080u, 0xFF000000u, 0xFFFFFFFFu}) {
    ColourFromElsewhere(grey);
    EXPECT_EQ(picker->GetHue(), green);
    EXPECT_EQ(picker->GetSaturation(), 0.0f);
  }
}

TEST_F(PodColourPickerTest, ItsOwnPicksComeBackWithoutRecomputingHueAndSaturation) {
  ColourFromElsewhere(0xFF20A040u);
  const float lightness = picker->GetLightness();
  const float saturation = picker->GetSaturation();
  picker->PickRing({200, 240}, 0);
  const float picked = CornerPointOf(200, 240, 250, 250).angle;
  ASSERT_EQ(colours.ColoursSent().size(), 2u);
  // The pick came back through the backbone with the pod as its sender.
  EXPECT_EQ(picker->GetHue(), picked);
  EXPECT_EQ(picker->GetLightness(), lightness);
  EXPECT_EQ(picker->GetSaturation(), saturation);
  EXPECT_EQ(picker->GetSwatch()->GetColour(), colours.ColoursSent().back() | 0xFF000000u);
}

TEST_F(PodColourPickerTest, CloseAndReopenRestoresHueAndSaturationUntilTheColourChanges) {
  ColourFromElsewhere(0xFF030201u);
  picker->PickRing({200, 240}, 0);
  const float hue = picker->GetHue();
  const float saturation = picker->GetSaturation();
  ASSERT_EQ(picker->Close(0, 0, 0, 0), 0);
  ASSERT_EQ(picker->Open(0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(picker->GetHue(), hue);
  EXPECT_EQ(picker->GetSaturation(), saturation);
  ASSERT_EQ(picker->Close(0, 0, 0, 0), 0);
  ColourFromElsewhere(0xFF0000FFu);
  ASSERT_EQ(picker->Open(0, 0, 0, 0, nullptr), 0);
  EXPECT_NEAR(picker->GetHue(), 2.0f / 3.0f, 1e-5f);
  EXPECT_EQ(picker->GetSaturation(), 1.0f);
}

TEST_F(PodColourPickerTest, InModesThreeToFiveAColourMovesOnlyTheMarkersAndTheSwatch) {
  ASSERT_EQ(picker->SetMode(3, 0), 0);
  const tCRect marker = picker->GetInnerMarker()->GetFrame();
  ColourFromElsewhere(0xFFFF8000u);
  EXPECT_EQ(picker->GetRing()->IsImageCompressed(), 1);
  EXPECT_EQ(picker->GetInnerPicker()->IsImageCompressed(), 1);
  EXPECT_NE(picker->GetInnerMarker()->GetFrame(), marker);
  EXPECT_EQ(picker->GetSwatch()->GetColour(), 0xFFFF8000u);
  // Mode 2's area follows the colour.
  ASSERT_EQ(picker->SetMode(2, 0), 0);
  ColourFromElsewhere(0xFF0080FFu);
  EXPECT_EQ(picker->GetInnerPicker()->IsImageCompressed(), 0);
}

TEST_F(PodColourPickerTest, ACustomImageIsLaidOverWhite) {
  CImage image(200, 200);
  {
    CImNav nav(&image);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        nav.GetRow(y)[x] = y < 50 ? 0x00123456u : y < 100 ? 0x80000000u : 0xFF123456u;
  }
  ASSERT_EQ(
      picker->OnMessage(CTN3PodColourPicker::kMessageCustomImage, nullptr, PayloadOf(&image), 1),
      0);
  EXPECT_EQ(picker->IsCustomImageShown(), 1);
  EXPECT_EQ(picker->GetInnerMarker()->IsVisible(), 0);
  CImWidget* area = picker->GetInnerPicker();
  EXPECT_EQ(PixelAt(area, 180, 30) & 0xFFFFFFu, 0xFFFFFFu);
  // Alpha 128 and red 0: 255 - ((255 x 129 + 127) >> 8) = 127.
  EXPECT_EQ(PixelAt(area, 150, 75) & 0xFFFFFFu, 0x7F7F7Fu);
  EXPECT_EQ(PixelAt(area, 50, 150) & 0xFFFFFFu, 0x123456u);
  int32_t mode = -1;
  picker->OnMessage(CTN3PodColourPicker::kMessagePickerMode, nullptr, PayloadOf(&mode), 0);
  EXPECT_EQ(mode, 2);
  // A pick takes the picture's pixel; a transparent one of the shape none.
  EXPECT_EQ(picker->PickCustomImage({50 + 150, 50 + 75}, 0), 2);
  EXPECT_EQ(colours.ColoursSent().back(), 0xFF7F7F7Fu);
  // Any mode change removes it.
  ASSERT_EQ(picker->SetMode(2, 0), 0);
  EXPECT_EQ(picker->IsCustomImageShown(), 0);
}

TEST_F(PodColourPickerTest, ACustomPictureComesFromAnImageFileInAStream) {
  CImage image(40, 20);
  {
    CImNav nav(&image);
    nav.Fill(0xFF2080C0u);
  }
  tCMemFile file;
  ASSERT_EQ(SaveImageToStream(&file, &image, tCString(u"PNG"), ImageSaveOptions()), 0);
  // Read from the start, wherever the stream stands.
  ASSERT_EQ(
      picker->OnMessage(CTN3PodColourPicker::kMessageCustomStream, nullptr, PayloadOf(&file), 1),
      0);
  EXPECT_EQ(picker->IsCustomImageShown(), 1);
  // Scaled to the area without keeping its proportions.
  EXPECT_EQ(PixelAt(picker->GetInnerPicker(), 50, 150) & 0xFFFFFFu, 0x2080C0u);
  // No picture in the stream: nothing changes but the report.
  ASSERT_EQ(picker->SetMode(2, 0), 0);
  tCMemFile junk;
  ASSERT_EQ(junk.Write("no picture", 10), 0);
  EXPECT_EQ(
      picker->OnMessage(CTN3PodColourPicker::kMessageCustomStream, nullptr, PayloadOf(&junk), 1),
      0);
  EXPECT_EQ(picker->IsCustomImageShown(), 0);
  EXPECT_EQ(picker->OnMessage(CTN3PodColourPicker::kMessageCustomStream, nullptr, 0, 1),
            kResultBadParameter);
}

std::vector<int> gFrameMenuDisabled;

TEST_F(PodColourPickerTest, TheBodysFrameMenuOffersWhatTheDockedPodCanDo) {
  SetPaneFrameMenuOpener([](CTN3Pane*, tCArray<int>& disabled) {
    gFrameMenuDisabled.clear();
    for (int i = 0; i < disabled.GetCount(); ++i) gFrameMenuDisabled.push_back(disabled[i]);
  });
  picker->OnMessage(CTN2Control::kMessageRightClicked,
                    picker->FindControl(CTN3PodColourPicker::kBodyId), 0, 1);
  SetPaneFrameMenuOpener(nullptr);
  EXPECT_EQ(gFrameMenuDisabled,
            (std::vector<int>{CTN3Pane::kFrameMenuReset, CTN3Pane::kFrameMenuDock,
                              CTN3Pane::kFrameMenuRandomTilt}));
}

TEST_F(PodColourPickerTest, AModeOutsideTheSevenIsRefused) {
  for (int mode : {-1, 7, 1000}) {
    int32_t value = mode;
    EXPECT_EQ(
        picker->OnMessage(CTN3PodColourPicker::kMessagePickerMode, nullptr, PayloadOf(&value), 1),
        kResultBadParameter);
    EXPECT_EQ(picker->GetMode(), 2);
  }
  // Nor does a reopening take one from the interface manager.
  ASSERT_EQ(picker->Close(0, 0, 0, 0), 0);
  manager.SetPickerMode(8);
  ASSERT_EQ(picker->Open(0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(picker->GetMode(), 2);
}

TEST_F(PodColourPickerTest, TheTintAndToneModeShowsTheDiamondPickerAndFollowsIt) {
  ASSERT_EQ(picker->SetMode(6, 0), 0);
  CDiamondPicker* diamond = picker->GetDiamondPicker();
  ASSERT_NE(diamond, nullptr);
  EXPECT_EQ(picker->GetRing()->IsVisible(), 0);
  EXPECT_EQ(diamond->GetRoot()->IsVisible(), 1);
  // The diamond's pick reaches the backbone and comes back: the pod copies
  // the diamond's values exactly.
  diamond->SetColour(0.4f, 0.5f, 0.5f, 0);
  diamond->PickAt(diamond->GetDiamond(), {100, 30});
  EXPECT_EQ(picker->GetLightness(), diamond->GetLightness());
  EXPECT_EQ(picker->GetSaturation(), diamond->GetSaturation());
  EXPECT_EQ(picker->GetHue(), 0.4f);
  ASSERT_EQ(picker->SetMode(0, 0), 0);
  EXPECT_EQ(diamond->GetRoot()->IsVisible(), 0);
  EXPECT_EQ(picker->GetRing()->IsVisible(), 1);
}

TEST_F(PodColourPickerTest, TheDialFillsToTheValueAndADragRunsFromZeroToOne) {
  ASSERT_EQ(picker->DrawMetallicDial(0.57f, 0), 0);
  auto* fill = dynamic_cast<CWidgetEffectTexture*>(picker->GetDial()->GetContentEffect(0));
  ASSERT_NE(fill, nullptr);
  const int childCount = picker->GetDial()->GetChildCount();
  {
    CImNav8 nav(fill->GetImage());
    // Along the bottom row (t 0) filled, along the right column empty.
    EXPECT_EQ(nav.GetRow(93)[20], 255);
    EXPECT_EQ(nav.GetRow(20)[93], 0);
  }
  // The label bent along the arc: ink in the band of radii 82 to 100 round
  // a centre 10 pixels beyond the corner, none nearer the corner.
  auto* label = dynamic_cast<CMaskWidget*>(picker->GetDial()->FindChildById(0x74657874));
  ASSERT_NE(label, nullptr);
  int inBand = 0, outside = 0;
  {
    CImNav8 nav(label->GetImage());
    for (int y = 0; y < nav.GetHeight(); ++y)
      for (int x = 0; x < nav.GetWidth(); ++x) {
        const float p = static_cast<float>(nav.GetWidth() - x + 9);
        const float q = static_cast<float>(nav.GetHeight() - y + 9);
        const float d = std::sqrt(p * p + q * q);
        (d >= 82.0f && d <= 100.0f ? inBand : outside) += nav.GetRow(y)[x] != 0;
      }
  }
  EXPECT_GT(inBand, 50);
  EXPECT_EQ(outside, 0);
  ASSERT_EQ(picker->DrawMetallicDial(0.2f, 0), 0);
  EXPECT_EQ(picker->GetDial()->GetContentEffect(0), fill);
  EXPECT_EQ(picker->GetDial()->GetChildCount(), childCount);
  // From the start of the arc to its end, whatever the distance.
  CWidget* dial = picker->GetDial();
  MoveCursorTo(dial, 0, 93);
  EXPECT_EQ(picker->PickMetallic(0), 2);
  MoveCursorTo(dial, 93, 0);
  EXPECT_EQ(picker->PickMetallic(1), 2);
  MoveCursorTo(dial, 200, -300);
  EXPECT_EQ(picker->PickMetallic(1), 2);
  EXPECT_EQ(colours.metallicSent, (std::vector<float>{0.0f, 1.0f}));
  // The announcement redraws the dial.
  EXPECT_EQ(picker->GetMetallic(), 1.0f);
}

TEST_F(PodColourPickerTest, TheDialsLabelShowsTheValueAsAWholePercentage) {
  SetString(3000000282, "Metallic");
  EXPECT_EQ(CTN3PodColourPicker::MetallicLabel(0.57f).ToNarrow(), "Metallic 57%");
  // Halves to even: 12.5 shows 12.
  EXPECT_EQ(CTN3PodColourPicker::MetallicLabel(0.125f).ToNarrow(), "Metallic 12%");
  EXPECT_EQ(CTN3PodColourPicker::MetallicLabel(1.0f).ToNarrow(), "Metallic 100%");
}

TEST_F(PodColourPickerTest, TheGreyedDiamondTurnsAutoTraceOffOnceAfterTheRelease) {
  ASSERT_EQ(picker->SetMode(6, 0), 0);
  CDiamondPicker* diamond = picker->GetDiamondPicker();
  ASSERT_NE(diamond, nullptr);
  ASSERT_EQ(diamond->SetGreyed(1, 0), 0);
  const size_t sent = colours.ColoursSent().size();
  // Presses as the window hands them to the picker's root: the handler
  // takes them and answers no failure, which the window would report.
  const auto press = [&](CWidget* widget, int x, int y) {
    MoveCursorTo(widget, x, y);
    CWidget* taken = nullptr;
    const tCPoint at = widget->GetTopLeft() + tCPoint(x, y);
    EXPECT_EQ(diamond->GetRoot()->DispatchLeftDown(&taken, at + diamond->GetRoot()->GetTopLeft()),
              0);
    EXPECT_EQ(taken, widget);
  };
  // A press on the greyed ring does nothing.
  press(diamond->GetHueRing(), 2, 92);
  EXPECT_TRUE(manager.ran.empty());
  // One on the greyed diamond: auto trace off, once, after the release.
  press(diamond->GetDiamond(), 65, 65);
  EXPECT_EQ(manager.ran, std::vector<uint32_t>{CDiamondPicker::kSetAutoTraceCommand});
  EXPECT_EQ(colours.ColoursSent().size(), sent);
}

TEST_F(PodColourPickerTest, AMetallicValueOutOfRangeIsClampedAndOneThatIsNoNumberRefused) {
  for (const auto& [given, shown] : std::vector<std::pair<float, float>>{
           {0.5f, 0.5f}, {2.0f, 1.0f}, {-3.0f, 0.0f}, {NAN, 0.0f}, {INFINITY, 0.0f}}) {
    float value = given;
    picker->OnMessage(CTN3PodColourPicker::kMessageMetallic, nullptr, PayloadOf(&value), 1);
    EXPECT_EQ(picker->GetMetallic(), shown) << given;
  }
  EXPECT_EQ(picker->DrawMetallicDial(NAN, 0), kResultBadParameter);
}

TEST_F(PodColourPickerTest, WhileAutoTraceTakesTheColoursTheLabelStandsInThePickersPlace) {
  colours.hasTracing = 1;
  int32_t on = 1;
  picker->OnMessage(0xFF00002Au, nullptr, PayloadOf(&on), 1);
  CWidget* label = picker->GetWidget()->FindChildById(CTN3PodColourPicker::kAutoTraceLabelId);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->IsVisible(), 1);
  EXPECT_EQ(picker->GetRing()->IsVisible(), 0);
  EXPECT_EQ(picker->GetInnerMarker()->IsVisible(), 0);
  EXPECT_EQ(label->GetChildCount(), 1) << "the curved text";
  // Its click switches auto trace off; the announcement brings the picker
  // back.
  picker->OnMessage(CTN2Control::kMessageLeftClicked,
                    picker->FindControl(CTN3PodColourPicker::kAutoTraceLabelId), 0, 1);
  EXPECT_EQ(manager.ran, std::vector<uint32_t>{CTN3PodColourPicker::kSetAutoTraceCommand});
  int32_t off = 0;
  picker->OnMessage(0xFF00002Au, nullptr, PayloadOf(&off), 1);
  EXPECT_EQ(label->IsVisible(), 0);
  EXPECT_EQ(picker->GetRing()->IsVisible(), 1);
  // In the tint-and-tone mode the diamond greys instead.
  colours.autoTrace = 1;
  ASSERT_EQ(picker->SetMode(6, 0), 0);
  EXPECT_EQ(picker->GetDiamondPicker()->IsGreyed(), 1);
  EXPECT_EQ(label->IsVisible(), 0);
}

TEST_F(PodColourPickerTest, TheBodysClickClosesTheDockedPod) {
  CTN2Control* body = picker->FindControl(CTN3PodColourPicker::kBodyId);
  ASSERT_NE(body, nullptr);
  picker->OnMessage(CTN2Control::kMessageLeftClicked, body, 0, 1);
  EXPECT_EQ(picker->IsShown(), 0);
}

}  // namespace
