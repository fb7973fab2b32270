#include <gtest/gtest.h>

#include <cstdlib>

#include "content/stencils/FrisketWidget.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/WideString.h"
#include "framework/imaging/ImageExport.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetEffectFrisketShadow.h"
#include "tests/content/stencils/StencilTesting.h"

namespace {

// A light paper with a grain of small bumps.
CImage* GrainedPaper(int width, int height) {
  auto* paper = new CImage(width, height);
  CImNav nav(paper);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const uint32_t grey = 214 + ((seed >> 16) % 24);
      nav.GetRow(y)[x] = 0xFF000000u | grey << 16 | grey << 8 | (grey - 8);
    }
  return paper;
}

void Shade(CFrisketWidget* stencil) {
  auto* shadow = new CWidgetEffectFrisketShadow;
  shadow->SetBlurRadius(1.5f, 0);
  shadow->SetOffset({1, 1}, 0);
  shadow->SetLiftedBlurRadius(4.0f, 0);
  shadow->SetLiftedOffset({3, 3}, 0);
  shadow->SetOpacity(148, 0);
  stencil->SetUnderEffect(shadow, 0, 0);
}

int Grey(PixelARGB p) {
  return static_cast<int>(((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3);
}

// A tinted stencil and a ruler, each with its shadow, over the paper of a
// 400 x 300 view, drawn as the window draws its widget tree.
TEST(FrisketSceneTest, TheStencilAndTheRulerShowTintedWithTheirShadowsOverThePaper) {
  FakeStencilCanvas canvas(400, 300);
  FakeStencilHost host(&canvas);
  CImWidget view;
  view.SetImage(GrainedPaper(400, 300), 1, 0);
  view.SetVisible(1, 0);

  auto* stencil = new CFrisketWidget;
  auto* ruler = new CFrisketWidget;
  view.AddChild(stencil, 0);
  view.AddChild(ruler, 0);
  stencil->SetHost(&host);
  ruler->SetHost(&host);
  // A disc with a soft rim.
  stencil->SetMaskImage(MakeMask(120, 120, [](int x, int y) {
    const int d2 = (x - 60) * (x - 60) + (y - 60) * (y - 60);
    return d2 < 50 * 50 ? 255 : d2 < 54 * 54 ? 128 : 0;
  }));
  stencil->SetCanvasPosition({-90.0f, -30.0f}, 0);
  ruler->SetShape(CFrisketWidget::kShapeRuler);
  ruler->SetMode(CFrisketWidget::kModeRuler, 0);
  ruler->SetCanvasPosition({40.0f, 80.0f}, 0);
  ruler->SetRotation(0.05f, 0, 0);
  for (CFrisketWidget* s : {stencil, ruler}) {
    Shade(s);
    s->SetShown(1, 0, 0);
    ASSERT_EQ(s->Update(0), 0);
    s->OnTick();
  }

  CImage window(400, 300);
  ASSERT_EQ(view.Draw({0, 0, 400, 300}, &window, 255), 0);
  if (const char* shot = std::getenv("TINTORA_STENCIL_SCENE")) {
    tCString name;
    name.AssignNarrow(shot);
    const tCFRef file(name);
    BuildCodecTables();
    SaveImageToFile(&file, &window, FindFileTypeForWriting(tCString(u"png")), ImageSaveOptions{});
    FreeCodecTables();
  }
  CImNav out(&window);
  auto at = [&](int x, int y) { return out.GetRow(y)[x]; };
  // The disc's middle is tinted red over the paper.
  const PixelARGB middle = at(110, 120);
  EXPECT_GT(static_cast<int>(middle >> 16 & 255), static_cast<int>(middle >> 8 & 255) + 80);
  // Just past its lower right rim the shadow darkens the paper; far from
  // everything the paper shows as it is.
  EXPECT_LT(Grey(at(110 + 37, 120 + 38)), 200);
  EXPECT_GE(Grey(at(10, 10)), 206);
  // The ruler's bar is light, shaded a little toward the bottom.
  EXPECT_GE(Grey(at(240, 230)), 210);
  stencil->SetHost(nullptr);
  ruler->SetHost(nullptr);
}

}  // namespace
