#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PixelBlend.h"
#include "framework/base/FileTypeList.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "framework/widgets/WidgetFactory.h"
#include "resources/compiler/SourceCompiler.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/platform/FileContent.h"

// A layout compiled from its source (layouts/panels.txt) and loaded by name
// under a backdrop, checked pixel by pixel in the backdrop's image.

namespace {

const std::filesystem::path kSource = std::filesystem::path(TINTORA_TESTS_FOLDER) / "layouts/panels.txt";
const std::filesystem::path kEffects = std::filesystem::path(TINTORA_TESTS_FOLDER) / "layouts/effects.txt";
const std::filesystem::path kWindow = std::filesystem::path(TINTORA_TESTS_FOLDER) / "layouts/window.txt";

PixelARGB PixelAt(CImage* image, int x, int y) {
  CImNav nav(image);
  return nav.GetRow(y)[x];
}

class LayoutEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(BuildCodecTables(), 0);
    SetAppResources(&resources);
    std::string error;
    ASSERT_EQ(CompileSources({{kSource.string(), FileContent(kSource)}},
                             tEResourceOutput::kResourceFile, file, error),
              kResultSuccess)
        << error;
  }
  void TearDown() override {
    for (int pool = 0; pool < tCAppResources::kPoolCount; ++pool) resources.GetPool(pool)->Clear();
    SetAppResources(nullptr);
    FreeCodecTables();
  }

  RecordingMessageBox boxes;
  tCAppResources resources;
  tCMemFile file;
};

TEST_F(LayoutEndToEnd, PanelsAndImagesShowUnderTheBackdrop) {
  CBackdrop backdrop;
  ASSERT_EQ(backdrop.SetSize(240, 160, 0), 0);
  CWidget* panels = CreateWidgetByName(u"Panels", &file);
  ASSERT_NE(panels, nullptr);
  ASSERT_EQ(backdrop.AddChild(panels, 0), 0);
  ASSERT_EQ(backdrop.RenderRect({0, 0, 240, 160}), 0);
  CImage* image = backdrop.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(boxes.boxes.empty());

  // The header spans the width; the panel's colour is everywhere else.
  EXPECT_EQ(PixelAt(image, 0, 0), 0xFFC03030u);
  EXPECT_EQ(PixelAt(image, 239, 29), 0xFFC03030u);
  EXPECT_EQ(PixelAt(image, 120, 40), 0xFF203040u);
  // Half green over the panel.
  const PixelARGB glass = PixelAt(image, 50, 80);
  EXPECT_EQ(glass >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>(glass >> 16 & 0xFF), 0x20 / 2, 1);
  EXPECT_NEAR(static_cast<int>(glass >> 8 & 0xFF), (0xFF + 0x30) / 2, 1);
  EXPECT_NEAR(static_cast<int>(glass & 0xFF), 0x40 / 2, 1);
  // The ring at (140, 50), sized to its image, with the panel in its hole.
  const CWidget* dot = panels->FindChildByName(u"Dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->GetFrame(), tCRect(140, 50, 180, 90));
  EXPECT_EQ(PixelAt(image, 140 + 3, 50 + 20), 0xFFFFDC00u);
  EXPECT_EQ(PixelAt(image, 140 + 20, 50 + 20), 0xFF203040u);
  // The list's second entry, against the bottom right corner.
  const auto* lamp = static_cast<const CImWidget*>(panels->FindChildByName(u"Lamp"));
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->GetImageIndex(), 1);
  EXPECT_EQ(lamp->GetFrame(), tCRect(210, 130, 230, 150));
  EXPECT_EQ(PixelAt(image, 220, 140), 0xFF00C8DCu);
  EXPECT_EQ(PixelAt(image, 235, 155), 0xFF203040u);
}

// The sum of a pixel's red, green and blue.
int Brightness(PixelARGB pixel) {
  return static_cast<int>((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF));
}

TEST_F(LayoutEndToEnd, EveryKindOfEffectShowsUnderTheBackdrop) {
  tCMemFile layout;
  std::string error;
  ASSERT_EQ(CompileSources({{kEffects.string(), FileContent(kEffects)}}, tEResourceOutput::kResourceFile, layout,
                           error),
            kResultSuccess)
      << error;
  CBackdrop backdrop;
  ASSERT_EQ(backdrop.SetSize(240, 160, 0), 0);
  CWidget* effects = CreateWidgetByName(u"Effects", &layout);
  ASSERT_NE(effects, nullptr);
  ASSERT_EQ(backdrop.AddChild(effects, 0), 0);
  // A checker of two values that lets the yellow through where it is lit.
  CWidget* textured = effects->FindChildByName(u"Textured");
  ASSERT_NE(textured, nullptr);
  auto* checker = new CImage8(2, 2);
  {
    CImNav8 nav(checker);
    nav.GetRow(0)[0] = nav.GetRow(1)[1] = 0;
    nav.GetRow(0)[1] = nav.GetRow(1)[0] = 255;
  }
  auto* texture = new CWidgetEffectTexture();
  ASSERT_EQ(texture->SetImage(checker, 0), 0);
  ASSERT_EQ(textured->SetContentEffect(texture, 0, 0), 0);
  ASSERT_EQ(backdrop.RenderRect({0, 0, 240, 160}), 0);
  CImage* image = backdrop.GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(boxes.boxes.empty());
  const int background = Brightness(PixelAt(image, 5, 5));
  EXPECT_EQ(PixelAt(image, 5, 5), 0xFF808080u);

  // The shadow falls off below the card and reaches past it to the right.
  EXPECT_EQ(PixelAt(image, 50, 40), 0xFFE0E0E0u) << "the card covers its own shadow";
  EXPECT_LT(Brightness(PixelAt(image, 50, 62)), Brightness(PixelAt(image, 50, 70)));
  EXPECT_LT(Brightness(PixelAt(image, 50, 70)), background);
  EXPECT_LT(Brightness(PixelAt(image, 84, 40)), background);
  EXPECT_EQ(PixelAt(image, 10, 40), 0xFF808080u) << "the offset moves it away from the left";

  // The light is strongest beside the card and fades outward.
  EXPECT_EQ(PixelAt(image, 150, 40), 0xFF404040u);
  EXPECT_GT(Brightness(PixelAt(image, 118, 40)), Brightness(PixelAt(image, 113, 40)));
  EXPECT_GT(Brightness(PixelAt(image, 113, 40)), background);
  EXPECT_GT(PixelAt(image, 118, 40) >> 8 & 0xFF, PixelAt(image, 118, 40) & 0xFF) << "yellow";

  // The bevel: light top and left edges, dark bottom and right ones.
  EXPECT_EQ(PixelAt(image, 50, 100), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(image, 20, 120), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(image, 50, 139), 0xFF000000u);
  EXPECT_EQ(PixelAt(image, 79, 120), 0xFF000000u);
  EXPECT_EQ(PixelAt(image, 50, 120), 0xFF808080u);

  // Pressed in: dark along the top and left inside edges, plain inside.
  EXPECT_LT(Brightness(PixelAt(image, 140, 100)), Brightness(PixelAt(image, 140, 120)) - 60);
  EXPECT_LT(Brightness(PixelAt(image, 120, 120)), Brightness(PixelAt(image, 140, 120)) - 60);
  EXPECT_EQ(PixelAt(image, 140, 120), 0xFFC0C0C0u);

  // The ramp over the red card: black at the top row, white at the bottom.
  EXPECT_EQ(PixelAt(image, 200, 100), 0xFF000000u);
  EXPECT_GE(Brightness(PixelAt(image, 200, 139)), 3 * 245);
  EXPECT_EQ(PixelAt(image, 185, 120), PixelAt(image, 215, 120)) << "one colour per row";

  // The texture in code: yellow multiplied in where the checker is lit.
  EXPECT_EQ(PixelAt(image, 200, 20), 0xFFFFFFFFu);
  const PixelARGB yellow = GetPixelBlendFunction(PixelBlendMode::Multiply)(0xFFFFFF00u, 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(image, 201, 20), yellow);
  EXPECT_EQ(PixelAt(image, 200, 21), yellow);
}

TEST_F(LayoutEndToEnd, AWindowTakesItsLookFromItsBackdropRecord) {
  tCMemFile window;
  std::string error;
  ASSERT_EQ(CompileSources({{kWindow.string(), FileContent(kWindow)}}, tEResourceOutput::kResourceFile, window, error),
            kResultSuccess)
      << error;
  std::unique_ptr<CBackdrop> backdrop(CBackdrop::CreateFromResource(u"Window", &window, nullptr));
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(boxes.boxes.empty());
  ASSERT_NE(backdrop->GetCursorWidget(), nullptr);
  EXPECT_EQ(backdrop->GetCursorWidget()->GetName(), tCString(u"Arrow"));
  EXPECT_EQ(backdrop->GetCursorHotspot(), (tCPoint{1, 2}));
  ASSERT_EQ(backdrop->SetSize(120, 80, 0), 0);
  ASSERT_EQ(backdrop->RenderRect({0, 0, 120, 80}), 0);
  CImage* image = backdrop->GetImage();
  // The badge: green where its mask is white, the background where black.
  EXPECT_EQ(PixelAt(image, 41, 31), 0xFF00FF00u);
  EXPECT_NE(PixelAt(image, 46, 31), 0xFF00FF00u);
  // The tile repeats every 20 pixels; the gradient darkens it toward the
  // right edge.
  const PixelARGB left = PixelAt(image, 3, 5), right = PixelAt(image, 103, 5);
  EXPECT_EQ(left >> 24, 0xFFu);
  for (int shift : {0, 8, 16}) EXPECT_GT((left >> shift) & 0xFF, (right >> shift) & 0xFF) << shift;
  // A missing gradient record fails the whole compile.
  tCMemFile broken;
  EXPECT_NE(CompileSources({{"w.txt", "version 1\nbkdp 1 \"W\"\nstring grad \"Nowhere\"\n"}},
                           tEResourceOutput::kResourceFile, broken, error),
            kResultSuccess);
}

}  // namespace
