/*
 * Exercises the image widget from its image source to its pixels: an image set directly, an entry
 * chosen from a list, a blend of two images, or one named by a resource record. The tests cover
 * the plain and the compressed form, resizing, scaling to fit, hit testing, and the shape passed
 * on to effects and hit masks. Small helpers build images from rows of pixels and read them back.
 * Images and lists made by these helpers are handed to the widget unless a test keeps them in a
 * unique_ptr.
 */
#include "framework/widgets/ImWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/base/RecordString.h"
#include "framework/imaging/ImageList.h"
#include "framework/widgets/PixelMix.h"
#include "framework/widgets/WidgetEffect.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/framework/widgets/WidgetLoadTesting.h"

namespace {

using Rows = PixelRows<uint32_t>;

CImage* ImageOf(const Rows& rows) {
  // The width comes from the first row, so there has to be at least one row, and the rows should
  // be equally long.
  auto* image = new CImage(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  WriteRows(*image, rows);
  return image;
}

CImage* Filled(int width, int height, PixelARGB colour) {
  return ImageOf(Rows(height, std::vector<uint32_t>(width, colour)));
}

// A list that owns three one-pixel images of the given colours.
tCImageList* ListOf(std::initializer_list<PixelARGB> colours) {
  // Most tests give the list to SetImageList and keep no pointer to it. The test that goes on
  // owning its list marks it as pooled first.
  auto* list = new tCImageList();
  for (PixelARGB colour : colours) EXPECT_EQ(list->AddImage(Filled(1, 1, colour)), 0);
  return list;
}

// Reads the top left pixel, which stands for the whole of a one-colour image. The widget must have
// an image, since the pointer is dereferenced unchecked.
PixelARGB Shown(CImWidget& widget) { return ReadRows<uint32_t>(*widget.GetImage())[0][0]; }

TEST(ImWidget, WithoutAnImageItDrawsAsACompositeWidget) {
  CImWidget widget;
  widget.SetColour(0xFF000000, 0);
  CImage target(2, 2);
  CImNav(&target).Fill(0xFFFFFFFF);
  ASSERT_EQ(widget.OnDraw({0, 0, 2, 2}, &target, 255), 0);
  EXPECT_EQ(ReadRows<uint32_t>(target), Rows(2, {0xFF000000, 0xFF000000}));
}

TEST(ImWidget, DrawsItsImageTheSamePlainAndCompressed) {
  const Rows banded = BandedRows<uint32_t>(16, 9, 0x40102030, 0x01000101);
  std::vector<Rows> drawn;
  // The same drawing is made once from the plain and once from the compressed image, and the two
  // targets are compared at the end.
  for (bool compress : {false, true}) {
    CImWidget widget;
    ASSERT_EQ(widget.SetImage(ImageOf(banded), 1, 0), 0);
    if (compress) {
      ASSERT_EQ(widget.CompressImage(), 0);
      ASSERT_TRUE(widget.IsImageCompressed());
      ASSERT_NE(widget.GetImageRLE(), nullptr);
    }
    // The target is larger than the 16 by 9 image, and the rectangle drawn runs to column 18 and
    // row 12, so both forms also have to stop at the image's edge.
    CImage target(20, 12);
    CImNav(&target).Fill(0xFF808080);
    // Part of the widget, at an opacity: some weights plot, some are skipped.
    ASSERT_EQ(widget.OnDraw({2, 1, 18, 12}, &target, 200), 0);
    drawn.push_back(ReadRows<uint32_t>(target));
  }
  EXPECT_EQ(drawn[0], drawn[1]);
  // Row 1, column 2 is the first pixel of the rectangle. It must have changed, or two untouched
  // targets would pass the comparison above.
  EXPECT_NE(drawn[0][1][2], 0xFF808080u);
  EXPECT_EQ(drawn[0][1][1], 0xFF808080u) << "left of the rectangle";
}

TEST(ImWidget, SelectingAndSteppingThroughTheList) {
  CImWidget widget;
  EXPECT_EQ(widget.SelectImage(0, 0, 0), kResultBadParameter) << "no list";
  ASSERT_EQ(widget.SetImageList(ListOf({0xFF0000FF, 0xFF00FF00, 0xFFFF0000})), 0);
  // With 1 as the second argument the widget ends up with the entry's size, which the width of 1
  // below confirms.
  ASSERT_EQ(widget.SelectImage(2, 1, 0), 0);
  EXPECT_EQ(Shown(widget), 0xFFFF0000u);
  EXPECT_EQ(widget.GetWidth(), 1);
  // The list has entries 0 to 2. A refused index changes neither the current index nor the image
  // shown.
  EXPECT_EQ(widget.SelectImage(3, 0, 0), kResultBadParameter);
  EXPECT_EQ(widget.GetImageIndex(), 2);
  EXPECT_EQ(Shown(widget), 0xFFFF0000u) << "the image stays";
  ASSERT_EQ(widget.NextImage(0, 0), 0);
  EXPECT_EQ(Shown(widget), 0xFF0000FFu) << "after the last comes the first";
  EXPECT_EQ(widget.GetImageIndex(), 0);
  CImWidget single;
  ASSERT_EQ(single.SetImageList(ListOf({0xFF0000FF})), 0);
  // With a single entry there is no next image to step to, so this fails instead of wrapping round
  // to the same one.
  EXPECT_EQ(single.NextImage(0, 0), kResultBadParameter);
  ASSERT_EQ(single.SelectImage(-1, 0, 0), 0);
  EXPECT_EQ(Shown(single), 0xFF0000FFu) << "a negative index shows the first entry";
  // An empty list has no first entry to show.
  CImWidget empty;
  ASSERT_EQ(empty.SetImageList(new tCImageList()), 0);
  EXPECT_EQ(empty.SelectImage(-1, 0, 0), kResultBadParameter);
}

TEST(ImWidget, BlendingTwoImagesMixesTheirPremultipliedPixels) {
  CImWidget widget;
  // The blend is written into the widget's own image. Sizing a widget that has none creates one,
  // so this has to come before the first blend.
  widget.SetSize(1, 1, 0);
  ASSERT_NE(widget.GetImage(), nullptr);
  // These stay with the test and serve several cases, as the blend takes them as sources without
  // keeping them.
  std::unique_ptr<CImage> from(Filled(1, 1, 0x00000000));
  std::unique_ptr<CImage> to(Filled(1, 1, 0xFF20A040));
  std::unique_ptr<CImage> grey(Filled(1, 1, 0xFF808080));
  struct Case {
    CImage* from;
    float fraction;
    PixelARGB expected;
  } cases[] = {
      {from.get(), 0.0f, 0x00000000},
      {from.get(), 1.0f, 0xFF20A040},
      // e = 128: the to-pixel's colour at about half its alpha.
      {from.get(), 0.5f, 0x8020A040},
      // Each channel a little short of half way, rounded down.
      {grey.get(), 0.5f, 0xFF509060},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(widget.BlendImagePair(c.from, to.get(), c.fraction, 0, 0), 0);
    EXPECT_EQ(Shown(widget), c.expected) << c.fraction;
  }
  // At the full weight of 255 the second pixel comes back exactly, with no loss from multiplying
  // its colour by the alpha 0x80 and dividing again.
  EXPECT_EQ(MixPremultiplied(0x00000000, 0x80FFFFFF, 255), 0x80FFFFFFu);
  // Without an image of its own the widget only presents.
  CImWidget empty;
  EXPECT_EQ(empty.BlendImagePair(from.get(), to.get(), 0.5f, 0, 0), 0);
}

TEST(ImWidget, AHoleInARingCountsAsPartOfTheWidgetForGestures) {
  // A 5 x 5 ring of opaque pixels around a centre of alpha 127.
  Rows ring(5, std::vector<uint32_t>(5, 0x00000000));
  // Sets the top and bottom rows and the left and right columns in one pass; the corners are
  // simply written twice.
  for (int i = 0; i < 5; ++i) ring[0][i] = ring[4][i] = ring[i][0] = ring[i][4] = 0xFF000000;
  ring[2][2] = 0x7F000000;
  CImWidget widget;
  ASSERT_EQ(widget.SetImage(ImageOf(ring), 1, 0), 0);
  // The centre's alpha of 127 is one short of this threshold, so HitTest misses it. HitTestPoint
  // accepts it because the ring around it has hits.
  widget.SetHitTestable(128);
  EXPECT_FALSE(widget.HitTest({2, 2}));
  EXPECT_TRUE(widget.HitTestPoint({2, 2}));
  EXPECT_TRUE(widget.HitTest({0, 0}));
  EXPECT_FALSE(widget.HitTest({7, 0})) << "outside the image";
  // Outside the ring only one side has a hit.
  Rows open(5, std::vector<uint32_t>(5, 0x00000000));
  open[2][0] = 0xFF000000;
  CImWidget edge;
  ASSERT_EQ(edge.SetImage(ImageOf(open), 1, 0), 0);
  edge.SetHitTestable(128);
  EXPECT_FALSE(edge.HitTestPoint({2, 2}));
  // With a threshold of 0 the centre is hit directly, whatever its alpha.
  widget.SetHitTestable(0);
  EXPECT_TRUE(widget.HitTest({2, 2}));
}

TEST(ImWidget, ResizingKeepsOrRemakesTheImage) {
  CImWidget widget;
  // The alpha is 0 here, yet the image made by SetSize is filled with alpha 0xFF.
  widget.SetColour(0x00336699, 0);
  ASSERT_EQ(widget.SetSize(3, 2, 0), 0);
  CImage* image = widget.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ReadRows<uint32_t>(*image)[1][2], 0xFF336699u) << "filled with the opaque colour";
  // Marks the pixels with a value no fill would give, so that a remade image would show.
  WriteRows(*image, Rows(2, std::vector<uint32_t>(3, 7)));
  // The same size again leaves the image alone.
  ASSERT_EQ(widget.SetSize(3, 2, 0), 0);
  EXPECT_EQ(ReadRows<uint32_t>(*widget.GetImage())[0][0], 7u);
  // A changed width does replace the image, and it now has the new size.
  ASSERT_EQ(widget.SetSize(4, 2, 0), 0);
  EXPECT_EQ(widget.GetImage()->GetWidth(), 4);
  // A zero side leaves an image without pixels; making one then fails.
  CImWidget flat;
  EXPECT_EQ(flat.SetSize(0, 10, 0), kResultOutOfMemory);
  // The failed call still leaves an image object behind, so a non-null image does not mean there
  // are pixels; HasPixels has to be asked.
  ASSERT_NE(flat.GetImage(), nullptr);
  EXPECT_FALSE(flat.GetImage()->HasPixels());
}

TEST(ImWidget, AHeldImageIsNeverResizedUnderItsOwner) {
  std::unique_ptr<tCImageList> list(ListOf({0xFF0000FF, 0xFF00FF00}));
  // Pooled, the list stays with the unique_ptr above. That is declared before the widget, so the
  // widget goes first and never refers to a deleted list.
  list->SetPooled(1);
  CImWidget widget;
  ASSERT_EQ(widget.SetImageList(list.get()), 0);
  ASSERT_EQ(widget.SelectImage(1, 1, 0), 0);
  // The entry keeps its width of 1 and the widget gets a separate image of 3 by 3. Resizing in
  // place would have changed the list's entry too.
  ASSERT_EQ(widget.SetSize(3, 3, 0), 0);
  EXPECT_EQ(list->GetEntries()[1]->GetWidth(), 1);
  EXPECT_EQ(widget.GetImage()->GetWidth(), 3);
}

TEST(ImWidget, ScaleToFitShowsACopyOfTheWidgetsSize) {
  CImWidget widget;
  ASSERT_EQ(widget.SetSize(4, 4, 0), 0);
  widget.SetScaleToFit(1);
  // With 0 as the second argument the widget stays 4 by 4, and the 2 by 2 image is scaled up to
  // it.
  ASSERT_EQ(widget.SetImage(Filled(2, 2, 0xFF112233), 0, 0), 0);
  EXPECT_EQ(widget.GetImage()->GetWidth(), 4);
  EXPECT_EQ(Shown(widget), 0xFF112233u);
  EXPECT_EQ(widget.SetImage(nullptr, 0, 0), kResultBadParameter);
}

// Keeps the first pixel of the shape it is built from.
class CShapeProbe : public CWidgetEffectBase {
 public:
  int Draw(const tCRect&, CImage*, int) override { return 0; }
  int BuildFromImage(CImageBase* image) override {
    // The 1 marks a call without an image, so it can be told from the initial 0, which means no
    // call at all.
    built = image ? ReadRows<uint32_t>(*image)[0][0] : 1;
    return 0;
  }
  int Update() override { return 0; }
  uint32_t built = 0;
};

TEST(ImWidget, EffectsAndTheHitMaskTakeTheImagesShapeInEitherForm) {
  const Rows banded = BandedRows<uint32_t>(16, 9, 0x40102030, 0x01000101);
  CImWidget widget;
  ASSERT_EQ(widget.SetImage(ImageOf(banded), 1, 0), 0);
  ASSERT_EQ(widget.CompressImage(), 0);
  ASSERT_TRUE(widget.IsImageCompressed());
  auto* probe = new CShapeProbe();
  // The widget takes the effect over, so the test does not delete it. The probe can be read as
  // long as the widget lives.
  ASSERT_EQ(widget.SetUnderEffect(probe, 0, 0), 0);
  EXPECT_EQ(probe->built, banded[0][0]) << "an expanded copy of the compressed image";
  EXPECT_TRUE(widget.IsImageCompressed());
  // Wider than the 16 by 9 image but lower, so the mask is limited by the image on the right and
  // by its own height below. Row 3, column 15 is the last pixel they share, and its value is the
  // image pixel's alpha.
  CImage8 mask(20, 4);
  ASSERT_EQ(widget.BuildHitMask(&mask), 0);
  const PixelRows<uint8_t> alpha = ReadRows<uint8_t>(mask);
  EXPECT_EQ(alpha[3][15], banded[3][15] >> 24);
  EXPECT_EQ(alpha[0][18], 0) << "beyond the image";
}

class ImWidgetLoadTest : public WidgetLoadTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up before records are added to it.
    WidgetLoadTest::SetUp();
    AddImageRecord(1, u"Red", EncodePng(Rows(2, std::vector<uint32_t>(3, 0xFFFF0000))));
    AddImageRecord(2, u"Blue", EncodePng(Rows(1, std::vector<uint32_t>(1, 0xFF0000FF))));
    tCMemFile list;
    list.WriteInt32(1);
    list.WriteInt32(2);
    // The order of the names gives the index: Blue is entry 0 and Red entry 1.
    WriteRecordString(&list, tCString(u"Blue"));
    WriteRecordString(&list, tCString(u"Red"));
    AddRecord(kResourceTypeImageList, 3, u"States",
              std::string(reinterpret_cast<const char*>(list.GetData()),
                          static_cast<size_t>(list.GetDataSize())));
  }
};

TEST_F(ImWidgetLoadTest, TheBlockNamesTheImageOrAListEntry) {
  AddWidget(kWidgetTypeImage, 10, u"Both",
            CWidgetBlock().String("imls", u"States").String("imag", u"Red").Int("stim", 1));
  AddWidget(kWidgetTypeImage, 11, u"Entry",
            CWidgetBlock().String("imls", u"States").Int("imlx", 1).Int("stim", 1));
  AddWidget(kWidgetTypeImage, 12, u"Shared",
            CWidgetBlock().String("imag", u"Blue").Int("imsh", 1).Int("imcm", 1));
  AddWidget(kWidgetTypeImage, 13, u"Missing", CWidgetBlock().String("imag", u"Nowhere"));
  // The list has two entries, 0 and 1, so index 2 is the first one past its end.
  AddWidget(kWidgetTypeImage, 14, u"Past", CWidgetBlock().String("imls", u"States").Int("imlx", 2));
  FinishFile();
  std::unique_ptr<CImWidget> both(CImWidget::CreateFromResourceName(u"Both", &file, nullptr));
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->GetImageList(), nullptr) << "the image name wins";
  // Red is 3 by 2, and the widget has taken that size from it.
  EXPECT_EQ(both->GetFrame(), tCRect(0, 0, 3, 2));
  std::unique_ptr<CImWidget> entry(CImWidget::CreateFromResource(11, &file, nullptr));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetImageIndex(), 1);
  EXPECT_EQ(Shown(*entry), 0xFFFF0000u);
  std::unique_ptr<CImWidget> shared(CImWidget::CreateFromResourceName(u"Shared", &file, nullptr));
  ASSERT_NE(shared, nullptr);
  EXPECT_TRUE(shared->GetImage()->IsPooled());
  // A comparison of pointers: the widget shows the very image the resources hold under that name,
  // not a copy.
  EXPECT_EQ(resources.FindResource(1, tCString(u"Blue")), shared->GetImage());
  // Checked before the failing loads below, so it speaks for the three good records alone.
  EXPECT_TRUE(boxes.boxes.empty());
  // A failed load gives no widget at all, and the reason is found only in the reported text.
  EXPECT_EQ(CImWidget::CreateFromResourceName(u"Missing", &file, nullptr), nullptr);
  EXPECT_TRUE(Reported(u"ImWidget image load failed!"));
  EXPECT_EQ(CImWidget::CreateFromResourceName(u"Past", &file, nullptr), nullptr);
  EXPECT_TRUE(Reported(u"ImWidget change image idx failed."));
}

}  // namespace
