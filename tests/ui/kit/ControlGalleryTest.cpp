#include <memory>

#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "tests/ui/kit/ControlGallery.h"
#include "tests/ui/kit/DialogTesting.h"

namespace {

class ControlGalleryTest : public DialogTest {};

TEST_F(ControlGalleryTest, EveryControlBuildsOnItsShippedPartsAndTheListScrolls) {
  auto owned = std::make_unique<CControlGalleryPane>();
  ASSERT_EQ(owned->BuildFrame(nullptr, nullptr, 0, 0), 0);
  CControlGalleryPane* pane = owned.release();
  manager.AddOpenPane(pane);
  auto* bar = dynamic_cast<CTN3ScrollBar*>(pane->FindControl(CControlGalleryPane::kScrollBarId));
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(pane->FindControl(CControlGalleryPane::kToggleId), nullptr);
  auto* type = dynamic_cast<CTN3TypeControl*>(pane->FindControl(CControlGalleryPane::kTypeId));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->GetItemCount(), 5);
  EXPECT_NE(pane->FindControl(CControlGalleryPane::kFontSizeId), nullptr);

  // 50 rows of 20 in a view of 100 on a track of 70: the thumb's least
  // height.
  EXPECT_EQ(bar->GetTrack()->GetHeight(), 70);
  EXPECT_TRUE(bar->GetThumb()->IsVisible());
  EXPECT_EQ(bar->GetThumb()->GetHeight(), CTN3ScrollBar::kMinimumThumbHeight);
  bar->PageBy(0, 0);
  EXPECT_EQ(bar->GetContent()->GetTopLeft().y, -100);
  bar->ScrollBy(0, 5000, 0);
  EXPECT_EQ(bar->GetContent()->GetTopLeft().y, 100 - 1000);
  EXPECT_EQ(bar->GetThumb()->GetTopLeft().y, 50);
}

}  // namespace
