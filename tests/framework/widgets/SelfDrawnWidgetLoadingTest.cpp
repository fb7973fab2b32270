// Frames, shadow boxes and rounded rectangles loaded from their records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/base/MemFile.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/FrameWidget.h"
#include "framework/widgets/RoRectWidget.h"
#include "framework/widgets/ShadWidget.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "tests/framework/base/RecordingMessageBox.h"

namespace {

// Each test builds a block of settings, writes it as a resource record into a memory file, loads a
// widget from it and inspects the result. Bad blocks must give a null widget, and the recorded
// message boxes show which setting was refused.
class SelfDrawnLoading : public testing::Test {
 protected:
  // The block as record 7, "Panel", of the widget's type.
  template <class Widget>
  void Write(const CWidgetBlock& block) {
    // Emptied first so that a test can write several records in turn and the loader finds only the
    // latest.
    file.Reset();
    tCResourceFileWriter writer{&file};
    const std::string bytes = block.Bytes();
    // A default-made widget supplies the type code, so the record is filed under the type its
    // loader looks for.
    EXPECT_EQ(writer.WriteRecord(Widget().GetTypeCode(), 7, u"Panel", bytes.data(),
                                 static_cast<int>(bytes.size())),
              0);
    // Writing leaves the position at the end, while loading starts from the front.
    file.SeekToStart();
  }
  // The caller owns the widget returned and deletes it; null means that the load failed.
  template <class Widget>
  Widget* Load(const CWidgetBlock& block) {
    Write<Widget>(block);
    return Widget::CreateFromResourceName(u"Panel", &file, nullptr);
  }
  // Settings chained onto this block come after the size, so a widget that renders on being sized
  // meets them late.
  static CWidgetBlock Sized(float width, float height) {
    return CWidgetBlock().Float("xsiz", width).Float("ysiz", height).Int("vsbl", 1);
  }
  // The boxes pile up over a whole test, so the detail has to name both the widget and the setting
  // to be conclusive.
  bool Reported(const std::u16string& detail) const {
    for (const auto& box : boxes.boxes)
      if (box.text.find(detail) != std::u16string::npos) return true;
    return false;
  }

  RecordingMessageBox boxes;
  tCMemFile file;
};

TEST_F(SelfDrawnLoading, AFrameTakesItsColoursAndSize) {
  CFrameWidget* frame =
      Load<CFrameWidget>(Sized(30, 10).Int("colr", 0x00000000).Int("frcl", 0xFF112233));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetFrameColour(), 0xFF112233u);
  EXPECT_EQ(frame->GetColour(), 0u);
  EXPECT_EQ(frame->GetWidth(), 30);
  // The fill region spans the whole widget even though the fill colour is fully transparent.
  EXPECT_EQ(frame->GetFillRegion().GetBounds(), tCRect(0, 0, 30, 10));
  delete frame;
  // Two bytes are too short for a 32-bit colour, so the whole load fails instead of falling back
  // to a default.
  EXPECT_EQ(Load<CFrameWidget>(Sized(30, 10).Raw("frcl", "ab")), nullptr);
  EXPECT_TRUE(Reported(u"FrameWidget frcl."));
}

TEST_F(SelfDrawnLoading, AShadowBoxTakesItsSidesAndRadius) {
  // A new shadow box has its bottom side soft, so that side must be switched off explicitly to
  // leave only left and right.
  CShadWidget* shadow = Load<CShadWidget>(
      Sized(20, 8).Int("swsb", 0).Int("swsl", 1).Int("swsr", 1).Float("swrd", 2.0f));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->GetSides(), CShadWidget::kLeft | CShadWidget::kRight);
  EXPECT_EQ(shadow->GetRadius(), 2.0f);
  ASSERT_EQ(shadow->UpdateProfiles(), 0);
  // Radius 2 fades over 7 entries, and the outermost is step 6: 6 * 6 / (2 * 2 * 2) = 4.5. The
  // last row entry stays 1 because the bottom is no longer soft.
  EXPECT_FLOAT_EQ(shadow->GetColumnProfile()[0], std::exp(-4.5f));
  EXPECT_EQ(shadow->GetRowProfile()[7], 1.0f);
  delete shadow;
  EXPECT_EQ(Load<CShadWidget>(Sized(20, 8).Raw("swrd", "x")), nullptr);
  EXPECT_TRUE(Reported(u"ShadWidget swrd."));
}

TEST_F(SelfDrawnLoading, ARoundedRectangleIsRenderedWithEverySettingRead) {
  // The size comes first: the picture must still show the later settings.
  CRoRectWidget* panel = Load<CRoRectWidget>(Sized(40, 30)
                                                 .Int("colr", static_cast<int32_t>(0xFFE0E0E0))
                                                 .Float("rrad", 6)
                                                 .Float("rbwd", 1)
                                                 .Float("rtbh", 8)
                                                 .Int("rbcl", static_cast<int32_t>(0xFF202060))
                                                 .Int("rctr", 0)
                                                 .Int("rcbl", 0));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetCorners(), SRoundedRectLook::kTopLeft | SRoundedRectLook::kBottomRight);
  ASSERT_NE(panel->GetImage(), nullptr);
  CImage target(40, 30);
  ASSERT_EQ(panel->DrawContent({0, 0, 40, 30}, &target, 255), 0);
  CImNav nav(&target);
  // The corner pixel is sqrt(72) = 8.5 from the centre of its circle of radius 6, so nothing is
  // drawn there. The top right corner was switched off and shows the border colour up to its last
  // pixel.
  EXPECT_EQ(nav.GetRow(0)[0], 0u);
  EXPECT_EQ(nav.GetRow(0)[39], 0xFF202060u);
  // Row 4 lies within the top bar of 8 rows and row 15 below it, which shows that the bar height,
  // read after the size, reached the picture.
  EXPECT_EQ(nav.GetRow(4)[20], 0xFF202060u);
  EXPECT_EQ(nav.GetRow(15)[20], 0xFFE0E0E0u);
  delete panel;
  // Found by its id alike.
  Write<CRoRectWidget>(Sized(40, 30).Float("rrad", 3));
  panel = CRoRectWidget::CreateFromResource(7, &file, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetRadius(), 3.0f);
  delete panel;
  EXPECT_EQ(CRoRectWidget::CreateFromResource(8, &file, nullptr), nullptr);
  EXPECT_EQ(Load<CRoRectWidget>(Sized(40, 30).Raw("rctl", "")), nullptr);
  EXPECT_TRUE(Reported(u"RoRectWidget rctl."));
  // An image chunk is no chunk of a rounded rectangle.
  EXPECT_EQ(Load<CRoRectWidget>(Sized(40, 30).String("imag", u"Picture")), nullptr);
}

}  // namespace
