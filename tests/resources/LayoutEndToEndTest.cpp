#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/base/FileTypeList.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/WidgetFactory.h"
#include "resources/compiler/SourceCompiler.h"
#include "tests/framework/base/RecordingMessageBox.h"
#include "tests/platform/FileContent.h"

// A layout compiled from its source (layouts/panels.txt) and loaded by name
// under a backdrop, checked pixel by pixel in the backdrop's image.

namespace {

const std::filesystem::path kSource = std::filesystem::path(TINTORA_TESTS_FOLDER) / "layouts/panels.txt";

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

}  // namespace
