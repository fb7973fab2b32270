// What the outline cursor is told of each tool's nib.
#include <gtest/gtest.h>

#include <memory>

#include "tools/AirBrushNew.h"
#include "tools/ChalkNew.h"
#include "tools/EraserNew.h"
#include "tools/OilPaintNew.h"
#include "tools/PencilNew.h"
#include "tools/WaterColour.h"

namespace {

// An oil brush some way into its stroke.
class CTravelledOil : public COilPaintNew {
 public:
  void Travel(float length) { strokeLength = length; }
};

TEST(NibOutlineTest, RoundNibsShowTheirSizeAndToolsWithoutOneShowNone) {
  std::unique_ptr<CToolBase> round[] = {
      std::make_unique<CPencilNew>(), std::make_unique<CEraserNew>(),
      std::make_unique<CAirBrushNew>(), std::make_unique<CWaterColour>()};
  for (auto& tool : round) {
    tool->ResetToDefaults();
    for (const float factor : {0.05f, 0.5f, 1.0f}) {
      CToolBase::SNibOutline nib;
      ASSERT_TRUE(tool->GetNibOutline(factor, &nib)) << tool->GetToolId();
      EXPECT_EQ(nib.size, tool->GetNibSize(factor)) << tool->GetToolId();
      EXPECT_EQ(nib.aspect, 1.0f);
      EXPECT_EQ(nib.secondForm, 0);
    }
  }
  CChalkNew chalk;
  CToolBase::SNibOutline nib;
  EXPECT_FALSE(chalk.GetNibOutline(1.0f, &nib));
}

TEST(NibOutlineTest, TheOilBrushShowsItsNibOpenedHalfAsWideAcross) {
  CTravelledOil oil;
  oil.ResetToDefaults();
  ASSERT_EQ(oil.SetProperty(COilPaintNew::kLoadingId, 0.8f), 0);
  CToolBase::SNibOutline nib;
  ASSERT_TRUE(oil.GetNibOutline(0.75f, &nib));
  EXPECT_EQ(nib.aspect, 0.5f);
  EXPECT_EQ(nib.secondForm, 0);
  // A loaded brush opens over the first cells of a stroke; the outline is
  // the nib it opens to, not the point it starts from.
  EXPECT_LE(oil.GetNibSize(0.75f), 1.0f);
  EXPECT_GT(nib.size, 8.0f);
  oil.Travel(100.0f);
  EXPECT_EQ(nib.size, oil.GetNibSize(0.75f));
  // A flat tip is the nib's second form.
  ASSERT_EQ(oil.SetProperty(COilPaintNew::kFlatId, 1.0f), 0);
  ASSERT_TRUE(oil.GetNibOutline(0.75f, &nib));
  EXPECT_EQ(nib.secondForm, 1);
  EXPECT_EQ(nib.size, oil.GetNibSize(0.75f));
}

}  // namespace
