/*
 * Checks the plain coloured widget at three levels: the pixels OnDraw leaves in a small target,
 * the hit test and hit mask drawn from its alpha, and loading from resource records. Drawing is
 * called directly on an image, without a window; a recording root serves where invalidations and
 * presents have to be counted. The load tests write their records first, finish the file and then
 * create widgets from it, reading failures from the collected message boxes.
 */
#include "framework/widgets/CoWidget.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/widgets/PlotPixel.h"
#include "framework/widgets/WidgetEffectShadow.h"
#include "tests/framework/widgets/WidgetLoadTesting.h"
#include "tests/framework/widgets/WidgetTesting.h"

namespace {

PixelARGB PixelAt(CImage& image, int x, int y) {
  CImNav nav(&image);
  return nav.GetRow(y)[x];
}

TEST(CoWidget, PaintsItsColourAtTheOpacity) {
  const tCRect area{0, 0, 4, 4};
  struct Case {
    uint32_t colour;
    int opacity;
    // Nonzero makes the colour's own alpha irrelevant: 0x80FF0000 then lands as 0xFFFF0000 instead
    // of mixing with the blue to 0xFF80007F.
    int opaque;
    PixelARGB expected;
  } cases[] = {
      {0xFFFF0000, 0, 0, 0xFF0000FF},  // nothing painted over the blue
      // Half red through the plot operation, which keeps the target's alpha.
      {0x80FF0000, 255, 0, 0xFF80007F},
      {0x80FF0000, 255, 1, 0xFFFF0000},
      {0xFF00FF00, 255, 0, 0xFF00FF00},
  };
  for (const Case& c : cases) {
    CImage target(4, 4);
    CImNav(&target).Fill(0xFF0000FF);
    CCoWidget widget;
    widget.SetColour(c.colour, 0);
    widget.SetOpaque(c.opaque);
    ASSERT_EQ(widget.OnDraw(area, &target, c.opacity), 0);
    EXPECT_EQ(PixelAt(target, 2, 2), c.expected) << std::hex << c.colour << " " << c.opacity;
  }
}

TEST(CoWidget, BlendModesOutsideTheFunctionsAreRefused) {
  CRecordingRoot root;
  CCoWidget widget;
  widget.SetSize(10, 10, 0);
  widget.SetVisible(1, 0);
  ASSERT_EQ(root.AddChild(&widget, 0), 0);
  for (int mode : {-1, 28, 1000}) EXPECT_EQ(widget.SetBlendMode(mode, 0), kResultBadParameter);
  // The refused calls left the stored mode at its starting value.
  EXPECT_EQ(widget.GetBlendMode(), 0);
  // Drops what SetVisible and AddChild caused, so that the checks below count the next call alone.
  root.Forget();
  // The same mode neither stores nor repaints, but presents when asked.
  EXPECT_EQ(widget.SetBlendMode(0, 1), 0);
  EXPECT_TRUE(root.invalidated.empty());
  EXPECT_EQ(root.presents, 1);
  // The pixel check further down compares with Multiply, so 5 has to stay the number of that mode.
  EXPECT_EQ(widget.SetBlendMode(5, 0), 0);
  EXPECT_FALSE(root.invalidated.empty());
  // Every pixel becomes the mode's function of the colour over it.
  widget.SetColour(0xFFC08040, 0);
  CImage target(2, 2);
  CImNav(&target).Fill(0xFF336699);
  ASSERT_EQ(widget.OnDraw({0, 0, 2, 2}, &target, 255), 0);
  EXPECT_EQ(PixelAt(target, 1, 1),
            GetPixelBlendFunction(PixelBlendMode::Multiply)(0xFFC08040, 0xFF336699));
  // The widget is declared after the root and dies first, so it is detached here rather than left
  // in the root's child list as a dangling pointer.
  root.DetachChild(&widget, 0);
}

TEST(CoWidget, HitAtItsThresholdAndMaskedByItsAlpha) {
  CCoWidget widget;
  widget.SetSize(3, 2, 0);
  EXPECT_TRUE(widget.HitTest({50, 50})) << "the point is not looked at";
  // An alpha is at most 255, so with a threshold of 256 no colour can be hit.
  widget.SetHitTestable(256);
  EXPECT_FALSE(widget.HitTest({0, 0}));
  widget.SetColour(0x40FFFFFF, 0);
  // Larger than the 3 by 2 widget on both sides: row 1, column 2 is the widget's last pixel, and
  // row 2 is already outside.
  CImage8 mask(4, 4);
  ASSERT_EQ(widget.BuildHitMask(&mask), 0);
  CImNav8 nav(&mask);
  EXPECT_EQ(nav.GetRow(1)[2], 0x40);
  EXPECT_EQ(nav.GetRow(2)[2], 0) << "outside the frame";
  // The mask takes 255 for an opaque widget although the colour's alpha is still 0x40.
  widget.SetOpaque(1);
  ASSERT_EQ(widget.BuildHitMask(&mask), 0);
  EXPECT_EQ(nav.GetRow(0)[0], 255);
}

class CoWidgetLoadTest : public WidgetLoadTest {};

TEST_F(CoWidgetLoadTest, TheColourChunkAndEffectChunks) {
  AddWidget(kWidgetTypeComposite, 1, u"Plain", CWidgetBlock().Int("vsbl", 1));
  AddWidget(kWidgetTypeComposite, 2, u"Red", CWidgetBlock().Int("colr", 0x80FF0000));
  CWidgetBlock shadow;
  // The first value is the layer, 0 here, and GetUnderEffect(0) finds the effect there later. The
  // second is the colour, whose alpha 0x40 comes back as 0xFF.
  shadow.Tag("shad").AddInt(0).AddInt(0x40FF0000).AddFloat(2).AddInt(1).AddInt(1).AddInt(255)
      .AddInt(0).AddInt(0);
  AddWidget(kWidgetTypeComposite, 3, u"Shadow", shadow);
  // Two bytes are too few for a four-byte colour, so reading this chunk fails.
  AddWidget(kWidgetTypeComposite, 4, u"Cut", CWidgetBlock().Raw("colr", "ab"));
  CWidgetBlock badLayer;
  badLayer.Tag("glow").AddInt(9).AddInt(0).AddFloat(2).AddInt(1).AddInt(1).AddInt(255).AddInt(0).AddInt(0);
  AddWidget(kWidgetTypeComposite, 5, u"BadLayer", badLayer);
  // Has to follow the last AddWidget and precede the first load.
  FinishFile();
  std::unique_ptr<CCoWidget> plain(CCoWidget::CreateFromResource(1, &file, nullptr));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetColour(), 0xFFFFFFFFu);
  std::unique_ptr<CCoWidget> red(CCoWidget::CreateFromResourceName(u"Red", &file, nullptr));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetColour(), 0x80FF0000u);
  EXPECT_TRUE(boxes.boxes.empty());
  // The effect chunk attaches its effect; the stored alpha is not taken.
  std::unique_ptr<CCoWidget> shaded(CCoWidget::CreateFromResource(3, &file, nullptr));
  ASSERT_NE(shaded, nullptr);
  ASSERT_NE(shaded->GetUnderEffect(0), nullptr);
  EXPECT_EQ(shaded->GetUnderEffect(0)->GetTypeCode(), kEffectKindShadow);
  EXPECT_EQ(static_cast<CWidgetEffectShadow*>(shaded->GetUnderEffect(0))->GetColour(), 0xFFFF0000u);
  EXPECT_TRUE(boxes.boxes.empty());
  // An effect the widget refuses fails the load with the chunk's text.
  CCoWidget widget;
  EXPECT_EQ(widget.LoadFromResourceId(5, &file, nullptr), kResultResourceReadFailed);
  // One refused effect gives two texts, one about adding it to the parent and one naming the
  // chunk.
  EXPECT_TRUE(Reported(u"Shadow add to parent failed."));
  EXPECT_TRUE(Reported(u"Widget glow effect failed."));
  EXPECT_EQ(widget.LoadFromResourceId(4, &file, nullptr), kResultReadWriteFailed);
  EXPECT_TRUE(Reported(u"CoWidget colr."));
}

}  // namespace
