/*
 * Tests the helpers that decorate widgets: overlay pictures added as children, a texture with
 * shading laid as over effects, and masks cut to a ring. SetUp writes a resource file with the
 * overlay widget into a scratch folder, opens it through the application, and then adds the
 * default picture and the textures to image pool 1, where the helpers find them by id. Most
 * results are read back as pixels, so the pictures are filled with values that tell where a pixel
 * came from.
 */
#include "ui/kit/WidgetDecorations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/app/App.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/platform/ScratchFolder.h"

namespace {

constexpr int kTextureId = 7001;
constexpr int kSmallTextureId = 7002;
constexpr uint32_t kDefaultOverlay = 0xFF336699u;

// The overlay widget in the program's resource file, its default picture
// and the textures in the image pool, each made here.
class WidgetDecorationsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.IsReady());
    // The file is built in memory and then saved under the scratch folder, which has to happen
    // before Open reads it.
    tCMemFile file;
    tCResourceFileWriter writer{&file};
    // The stored overlay is 40 by 20 pixels, larger than the pictures put into it.
    const std::string overlay =
        CWidgetBlock().Float("xsiz", 40).Float("ysiz", 20).Int("vsbl", 1).Bytes();
    ASSERT_EQ(writer.WriteRecord(kWidgetTypeImage, kOverlayWidgetId, u"Overlay", overlay.data(),
                                 static_cast<int>(overlay.size())),
              0);
    scratch.WriteFile("program/Resources/system.trf",
                      std::string(reinterpret_cast<const char*>(file.GetData()),
                                  static_cast<size_t>(file.GetLength())));
    ASSERT_EQ(app.GetResources().Open(), 0);
    AddPicture(kOverlayImageId, 12, 12, kDefaultOverlay);
    // Each row of the textures holds its own number.
    AddTexture(kTextureId, 60, 40);
    AddTexture(kSmallTextureId, 10, 10);
  }

  void AddPicture(int id, int width, int height, uint32_t colour) {
    auto* picture = new CImage();
    ASSERT_EQ(picture->Resize(width, height), 0);
    CImNav(picture).Fill(colour);
    picture->SetId(id);
    ASSERT_EQ(app.AddResource(1, picture), 0);
  }
  void AddTexture(int id, int width, int height) {
    auto* texture = new CImage8();
    ASSERT_EQ(texture->Resize(width, height), 0);
    CImNav8 nav(texture);
    // The row number is stored in a byte, so rows stay distinct only up to a height of 256.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = static_cast<uint8_t>(y);
    texture->SetId(id);
    ASSERT_EQ(app.AddResource(1, texture), 0);
  }
  // The widget has no parent; the caller owns it through the pointer returned.
  static std::unique_ptr<CMaskWidget> MaskWidget(int width, int height) {
    auto widget = std::make_unique<CMaskWidget>();
    widget->SetSize(static_cast<float>(width), static_cast<float>(height), 0);
    widget->SetVisible(1, 0);
    return widget;
  }
  static uint32_t PixelOf(CImWidget* widget, int x, int y) {
    // Rows are read only from a decompressed image, so a compressed one is unpacked first.
    if (widget->IsImageCompressed()) widget->DecompressImage();
    return CImNav(widget->GetImage()).GetRow(y)[x];
  }
  static CWidgetEffectTexture* TextureOf(CWidget* widget) {
    // The texture is expected at over effect 0 and its shading at 1, so either can be missing
    // without the other moving.
    return dynamic_cast<CWidgetEffectTexture*>(widget->GetOverEffect(0));
  }
  static CWidgetEffectGradient* ShadingOf(CWidget* widget) {
    return dynamic_cast<CWidgetEffectGradient*>(widget->GetOverEffect(1));
  }

  // Members are destroyed in reverse order, so the application goes first, while the folder with
  // its resource file and the platform still exist.
  platform::headless::HeadlessPlatform headless;
  ScratchFolder scratch;
  CApp app;
};

TEST_F(WidgetDecorationsTest, ASecondOverlayChildIsAddedAndTheOneFoundFirstTakesThePicture) {
  auto widget = MaskWidget(80, 40);
  EXPECT_EQ(AddOverlayImageChild(widget.get(), 0), 0);
  EXPECT_EQ(AddOverlayImageChild(widget.get(), 0), 0);
  ASSERT_EQ(widget->GetChildCount(), 2);
  auto* found = dynamic_cast<CImWidget*>(widget->FindChildById(kOverlayWidgetId));
  ASSERT_NE(found, nullptr);
  CImWidget* other = nullptr;
  // FindChildById returns one of the two children with the same id; the loop picks out the one it
  // passed over.
  for (int i = 0; i < 2; ++i)
    if (widget->GetChildAt(i) != found) other = dynamic_cast<CImWidget*>(widget->GetChildAt(i));
  ASSERT_NE(other, nullptr);
  // Column 20 lies outside the 12 pixels of the default picture, so the picture was stretched to
  // the overlay's size.
  EXPECT_EQ(PixelOf(found, 20, 10), kDefaultOverlay);
  CImage picture;
  ASSERT_EQ(picture.Resize(9, 9), 0);
  CImNav(&picture).Fill(0xFFAA0000u);
  EXPECT_EQ(SetOverlayImage(widget.get(), 0, &picture), 0);
  EXPECT_EQ(PixelOf(found, 20, 10), 0xFFAA0000u);
  // The second overlay keeps the default, since the new picture goes only to the child found by
  // id.
  EXPECT_EQ(PixelOf(other, 20, 10), kDefaultOverlay);
  // Nothing to decorate is no failure.
  EXPECT_EQ(AddOverlayImageChild(nullptr, 0), 0);
  EXPECT_EQ(SetOverlayImage(nullptr, 0, nullptr), 0);
}

TEST_F(WidgetDecorationsTest, TheTextureIsCutFromTheLowerHalfOfItsImageForEveryHeight) {
  struct Case {
    int height;
    int firstRow;
  };
  // One row above the middle, and never above the top.
  const Case cases[] = {{20, 9}, {40, 19}, {3, 0}, {2, 0}, {1, 0}};
  // The first row is height / 2 - 1, held at 0: a height of 20 gives 9 and 40 gives 19, while 1
  // would give -1 and becomes 0.
  for (const Case& c : cases) {
    auto widget = MaskWidget(50, c.height);
    EXPECT_EQ(AddTextureEffect(widget.get(), kTextureId, 0), 0) << c.height;
    CWidgetEffectTexture* texture = TextureOf(widget.get());
    ASSERT_NE(texture, nullptr) << c.height;
    auto* image = dynamic_cast<CImage8*>(texture->GetImage());
    ASSERT_NE(image, nullptr) << c.height;
    EXPECT_EQ(image->GetWidth(), 50);
    EXPECT_EQ(image->GetHeight(), c.height);
    CImNav8 nav(image);
    EXPECT_EQ(nav.GetRow(0)[49], c.firstRow) << c.height;
    // For a height of 20, rows 9 to 19 of the texture land in rows 0 to 10, so row 20 - 1 - 9 = 10
    // holds the value 19.
    const int lastCopied = c.height - 1 - c.firstRow;
    EXPECT_EQ(nav.GetRow(lastCopied)[0], c.height - 1) << c.height;
    EXPECT_EQ(texture->GetOpacity(), kTextureOpacity);
    EXPECT_EQ(texture->GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(texture->GetBlendMode(), 0);
    ASSERT_NE(ShadingOf(widget.get()), nullptr) << c.height;
    EXPECT_EQ(ShadingOf(widget.get())->GetOpacity(), kShadingOpacity);
  }
}

TEST_F(WidgetDecorationsTest, AFailedCopyLaysOnlyTheShading) {
  struct Case {
    int imageId;
    const char* what;
  };
  // The small texture has 10 by 10 pixels against a widget of 50 by 20, and no image was added as
  // 7999.
  const Case cases[] = {{kSmallTextureId, "smaller than the widget"}, {7999, "missing"}};
  for (const Case& c : cases) {
    auto widget = MaskWidget(50, 20);
    EXPECT_EQ(AddTextureEffect(widget.get(), c.imageId, 0), 0) << c.what;
    // A texture that can't be cut is no failure: the call returns 0, slot 0 stays empty and the
    // shading still goes to slot 1.
    EXPECT_EQ(widget->GetOverEffect(0), nullptr) << c.what;
    auto* shading = ShadingOf(widget.get());
    ASSERT_NE(shading, nullptr) << c.what;
    EXPECT_EQ(shading->GetOpacity(), kShadingOpacity);
  }
  // A null widget is an error here, unlike in the two overlay helpers, which return 0 for it.
  EXPECT_EQ(AddTextureEffect(nullptr, kTextureId, 0), kResultBadParameter);
}

TEST_F(WidgetDecorationsTest, AnImageWidgetTakesTheTextureAtTheIndexGiven) {
  CImWidget widget;
  widget.SetSize(30, 10, 0);
  // The index given moves the texture alone; the shading stays at 1.
  EXPECT_EQ(AddImageTextureEffect(&widget, kTextureId, 2), 0);
  EXPECT_NE(dynamic_cast<CWidgetEffectTexture*>(widget.GetOverEffect(2)), nullptr);
  EXPECT_NE(ShadingOf(&widget), nullptr);
}

TEST_F(WidgetDecorationsTest, TheRingsRadiiAreFractionsOfHalfTheLargerSide) {
  // 100 x 50: radii of 100 pixels' measure, so an outer 1.0 ring passes
  // the top and bottom rows at full strength.
  CImage8 mask;
  ASSERT_EQ(mask.Resize(100, 50), 0);
  // 7 is neither full nor empty, so a pixel the ring left untouched would show.
  CImNav8(&mask).Fill(7);
  EXPECT_EQ(MakeRingMask(&mask, 1.0f, 0.5f), 0);
  CImNav8 nav(&mask);
  // This pixel is about 24.5 from the centre, just past the inner radius of 23.75 and well within
  // the outer one.
  EXPECT_EQ(nav.GetRow(0)[49], 255);
  EXPECT_EQ(nav.GetRow(49)[50], 255);
  EXPECT_EQ(nav.GetRow(24)[49], 0);
  // Ro = 48.5 around the centre (49.5, 24.5): full strength inside it,
  // nothing a pixel beyond.
  EXPECT_EQ(nav.GetRow(24)[2], 255);
  EXPECT_EQ(nav.GetRow(24)[0], 0);
  // The inner edge is soft: d of about 23.5 lies inside Ri = 23.75.
  const uint8_t soft = nav.GetRow(24)[26];
  EXPECT_GT(soft, 0);
  EXPECT_LT(soft, 255);

  CImage argb;
  ASSERT_EQ(argb.Resize(100, 50), 0);
  CImNav(&argb).Fill(0x80123456u);
  EXPECT_EQ(MakeRingMask(&argb, 1.0f, 0.5f), 0);
  CImNav pixels(&argb);
  // In a colour image only the alpha byte is replaced: 0x80 becomes 0xFF on the ring and 0x00 in
  // its hole, while 123456 is kept.
  EXPECT_EQ(pixels.GetRow(0)[49], 0xFF123456u);
  EXPECT_EQ(pixels.GetRow(24)[49], 0x00123456u);
  EXPECT_EQ(MakeRingMask(nullptr, 1.0f, 0.5f), kResultBadParameter);
}

}  // namespace
