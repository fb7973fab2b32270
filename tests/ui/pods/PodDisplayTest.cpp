/*
 * Checks what the pods display: label text, tints, thumbnail sizes and preview pixels. Most tests
 * start the pods on the fixture, send a message through the pod manager as the program would, then
 * read the child widgets back to see what changed. The backbone stands at the other end: it
 * supplies values such as the paint colour and records what the pods send it. The size text and
 * the wash arithmetic are checked directly, without starting any pods.
 */
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "tests/ui/pods/PodTesting.h"

namespace {

class PodDisplayTest : public PodTest {
 protected:
  // Null comes back both for a null child and for one of another kind, because the cast fails
  // quietly; tests assert on the result before using it. The pod's own widget must exist, as it is
  // dereferenced unchecked.
  template <class Kind = CWidget>
  Kind* Child(int podId, int childId) {
    return dynamic_cast<Kind*>(PodWidget(podId)->FindChildById(childId));
  }
};

TEST(PodSizeTextTest, SizesShowAsWholePercentagesOfAtLeastOne) {
  // Fractions are not rounded up: 0.125 is 12.5 percent and shows as 12. Both 0.004 and zero are
  // lifted to 1, while sizes above 1.0 are not capped.
  const std::pair<float, const char16_t*> cases[] = {
      {0.004f, u"1%"}, {0.37f, u"37%"},  {1.0f, u"100%"},
      {0.0f, u"1%"},   {0.125f, u"12%"}, {2.5f, u"250%"},
  };
  for (const auto& [size, text] : cases)
    EXPECT_EQ(CTN3ToolPod::SizeText(size), tCString(text)) << size;
}

TEST_F(PodDisplayTest, TheToolPodShowsTheSizeTheBackboneSets) {
  StartPods();
  auto* label = Child<CTxWidget>(CTN3PodManager::kToolPod, CTN3ToolPod::kSizeLabelId);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), tCString(u"50%"));
  float size = 0.37f;
  pods->OnMessage(pod_message::kToolSize, nullptr, PayloadOf(&size), 1);
  EXPECT_EQ(label->GetText(), tCString(u"37%"));
  // A query of the size is no news.
  size = 0.9f;
  pods->OnMessage(pod_message::kToolSize, nullptr, PayloadOf(&size), 0);
  EXPECT_EQ(label->GetText(), tCString(u"37%"));
}

TEST_F(PodDisplayTest, ALabelTooWideShrinksToNinePointsAndMovesUp) {
  SetString(CTN3PodManager::kSettingsPod, "Settings of every kind");
  // The marker differs from the resource's text, so a label that showed the marker itself would
  // fail below.
  SetString(CTN3PodManager::kStencilPod, "%%unset");
  StartPods();
  auto* label = Child<CTxWidget>(CTN3PodManager::kSettingsPod, CTN3Pod::kLabelId);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), tCString(u"Settings of every kind"));
  EXPECT_FLOAT_EQ(label->GetPointSize(), 9.0f);
  EXPECT_EQ(label->GetTopLeft().y, 5);
  // An unset string keeps the resource's text, at its size.
  auto* unset = Child<CTxWidget>(CTN3PodManager::kStencilPod, CTN3Pod::kLabelId);
  EXPECT_EQ(unset->GetText(), tCString(u"%%"));
  EXPECT_FLOAT_EQ(unset->GetPointSize(), 11.0f);
}

TEST_F(PodDisplayTest, CleaningTintsTheGlassWaterWithThePaint) {
  StartPods();
  auto* water = Child<CCoWidget>(CTN3PodManager::kGlassPod, CTN3GlassPod::kWaterId);
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->GetColour(), 0xFFFFFFFFu);
  backbone.colour = 0xFFFF0000u;
  // The paint washes in at weight 0x50, or 80 of 256. Green and blue go to 255 + floor((0 - 255 +
  // 1) * 80 / 256) = 175, which is 0xAF; red is already full and stays.
  pods->OnMessage(0xFF000013u, nullptr, 0, 1);
  EXPECT_EQ(water->GetColour(), 0xFFFFAFAFu);
  pods->OnMessage(0xFF000013u, nullptr, 0, 1);
  // Further towards red: 175 + floor((0 - 175 + 1) * 80 / 256) = 120.
  EXPECT_EQ(water->GetColour(), 0xFFFF7878u);
  // Shown again, the glass is clean.
  backbone.canClean = 1;
  pods->OnMessage(0xFF001061u, nullptr, 0, 1);
  EXPECT_EQ(water->GetColour(), 0xFFFFFFFFu);
}

// The wash weighs red and blue as one pair of the word, and green beside
// the glass's alpha; the glass keeps its alpha.
TEST(GlassTintTest, AWashMovesEachChannelByItsShareOfTheWay) {
  struct Case {
    uint32_t source;
    uint32_t glass;
    uint32_t washed;
  };
  // The added one shows in the last case: blue becomes floor((255 - 0 + 1) * 80 / 256) = 80, or
  // 0x50, where 79 would come out without it. At full weight that formula would leave red at 19,
  // yet the source's exact 18 is expected.
  const Case cases[] = {
      {0x00123456u, 0xFF808080u, 0xFF808080u},  // no weight: the glass
      {0xFF123456u, 0x80808080u, 0x80123456u},  // full weight: the source
      {0x50FF0000u, 0xFFFFFFFFu, 0xFFFFAFAFu},
      {0x50FF0000u, 0xFFFFAFAFu, 0xFFFF7878u},
      {0x500000FFu, 0xFF000000u, 0xFF000050u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTN3GlassPod::WashOver(c.source, c.glass), c.washed) << std::hex << c.source;
  // The same colour again and again comes within a step of it.
  uint32_t glass = 0xFF000000u;
  // A rising channel stops two short: at 126 of 128, floor((128 - 126 + 1) * 80 / 256) is 0, hence
  // the tolerance of 2.
  for (int i = 0; i < 40; ++i) glass = CTN3GlassPod::WashOver(0x5080C040u, glass) | 0xFF000000u;
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(static_cast<int>((glass >> shift) & 0xFF),
                static_cast<int>((0x80C040u >> shift) & 0xFF), 2);
}

TEST(GlassTintTest, APodWithoutGlassAsksForNothing) {
  // Built on its own and never started, this pod has no water widget to tint, and the call must
  // still return 0.
  CTN3GlassPod pod;
  EXPECT_EQ(pod.TintGlass(0x00FFFFFFu, 1, 0), 0);
}

TEST_F(PodDisplayTest, APaintingOfTwoToOneGivesItsThumbnailSizes) {
  StartPods();
  // Drops what starting the pods sent, which would otherwise be counted below.
  backbone.sent.clear();
  CProjectInfo painting;
  painting.width = 1000;
  painting.height = 500;
  pods->OnMessage(0xFF000002u, nullptr, PayloadOf(&painting), 1);
  // Must stop the test on failure: with no such message the loop below would check nothing and
  // pass.
  ASSERT_EQ(backbone.CountSent(0xFF001040u), 1);
  for (const PodBackbone::Sent& sent : backbone.sent) {
    if (sent.code != 0xFF001040u) continue;
    // One payload carries both sizes, width in the low half and height in the high half. Half of
    // 95 is 47.5, cut to 47.
    EXPECT_EQ(static_cast<int32_t>(sent.payload & 0xFFFFFFFF), 95);
    EXPECT_EQ(static_cast<int32_t>(sent.payload >> 32), 47);
  }
  CWidget* thumbnail = Child(CTN3PodManager::kLayerPod, CTN3LayerPod::kThumbnailId);
  EXPECT_EQ(thumbnail->GetWidth(), 52);
  EXPECT_EQ(thumbnail->GetHeight(), 26);
  EXPECT_EQ(thumbnail->GetTopLeft().y, 7);
  // A refused size leaves the thumbnail as it was.
  backbone.thumbnailSizeResult = kResultBadParameter;
  // The painting is now 100 by 500, a shape whose fitted thumbnail could not stay 52 by 26, so an
  // unchanged width shows the refusal was heeded.
  painting.width = 100;
  EXPECT_EQ(dynamic_cast<CTN3LayerPod*>(pods->FindPod(CTN3PodManager::kLayerPod))
                ->FitThumbnail(&painting),
            kResultBadParameter);
  EXPECT_EQ(thumbnail->GetWidth(), 52);
}

TEST_F(PodDisplayTest, TheColourPodShowsTheNewColourOpaque) {
  StartPods();
  auto* swatch = Child<CCoWidget>(CTN3PodManager::kColourPod, CTN3ColourPod::kSwatchId);
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->GetColour(), 0xFF6060FFu);
  // The colour travels in the payload itself, not behind a pointer, and with alpha zero; the
  // swatch must show it with alpha 0xFF.
  pods->OnMessage(0xF1000002u, nullptr, 0x00112233, 1);
  EXPECT_EQ(swatch->GetColour(), 0xFF112233u);
}

TEST_F(PodDisplayTest, TheTracingPodShowsThePictureFittedAndCentredOrAPlainPlate) {
  StartPods();
  auto* preview = Child<CImWidget>(CTN3PodManager::kTracePod, CTN3TracePod::kPreviewId);
  ASSERT_NE(preview, nullptr);
  // Asks the widget for its image at each call, so a sample taken after a message reads the image
  // shown by then.
  const auto at = [&](int x, int y) { return CImNav(preview->GetImage()).GetRow(y)[x]; };
  EXPECT_EQ(at(0, 0), 0xFFFAFAFAu) << "no picture";
  // A red picture twice as wide as high fills the width, centred between
  // clear bands above and below.
  CImage picture(104, 52, 0);
  CImNav(&picture).Fill(0xFFFF0000u);
  pods->OnMessage(0xFF000028u, nullptr, PayloadOf(&picture), 1);
  EXPECT_EQ(at(26, 18), 0xFFFF0000u);
  EXPECT_EQ(at(0, 18), 0xFFFF0000u);
  EXPECT_EQ(at(26, 2), 0u);
  EXPECT_EQ(at(26, 33), 0u);
  pods->OnMessage(0xFF00002Cu, nullptr, 0, 1);
  EXPECT_EQ(at(26, 18), 0xFFFAFAFAu);
}

}  // namespace
