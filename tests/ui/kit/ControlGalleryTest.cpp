/*
 * Builds the gallery pane once and checks that its controls found the widgets they need in the
 * shipped templates, then scrolls the list by its bar. The pane is built first and then added to
 * the manager as an open pane, and the controls are fetched from it by id. The scrolling checks
 * rest on the row count and row height set in the gallery.
 */
#include <memory>

#include "framework/text/TextList.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "tests/ui/kit/ControlGallery.h"
#include "tests/ui/kit/DialogTesting.h"
#include "ui/kit/Button.h"

namespace {

class ControlGalleryTest : public DialogTest {};

TEST_F(ControlGalleryTest, EveryControlBuildsOnItsShippedPartsAndTheListScrolls) {
  // Held by the unique_ptr until the frame is built, so a failed build still frees the pane;
  // release then hands it to the manager.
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
  auto* slider = dynamic_cast<CTN3BlockSlider*>(pane->FindControl(CControlGalleryPane::kSliderId));
  ASSERT_NE(slider, nullptr);
  EXPECT_NE(slider->GetEntry(), nullptr);
  EXPECT_NE(slider->GetValueBox(), nullptr);
  auto* list =
      dynamic_cast<CTN3PopupListControl*>(pane->FindControl(CControlGalleryPane::kPopupListId));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetTextList(), nullptr);
  EXPECT_EQ(list->GetTextList()->GetCount(), 5);
  auto* dial = dynamic_cast<CTN3DialControl*>(pane->FindControl(CControlGalleryPane::kDialId));
  ASSERT_NE(dial, nullptr);
  EXPECT_NE(dial->GetSignButton(), nullptr);
  EXPECT_NE(dial->GetValueButton(), nullptr);
  // The shipped sign shows minus for a negative value.
  float negative = -0.4f;
  dial->OnMessage(CTN3DialControl::kMessageValue, pane, PayloadOf(&negative), 1);
  auto* sign = dynamic_cast<CImWidget*>(dial->GetSignButton()->GetWidget());
  ASSERT_NE(sign, nullptr);
  ASSERT_NE(sign->GetImageList(), nullptr);
  EXPECT_EQ(sign->GetImageIndex(), 1);

  // 50 rows of 20 in a view of 100 on a track of 70: the thumb's least
  // height.
  EXPECT_EQ(bar->GetTrack()->GetHeight(), 70);
  EXPECT_TRUE(bar->GetThumb()->IsVisible());
  // In proportion the thumb would be 70 * 100 / 1000 = 7 high, less than the minimum.
  EXPECT_EQ(bar->GetThumb()->GetHeight(), CTN3ScrollBar::kMinimumThumbHeight);
  bar->PageBy(0, 0);
  // A page is the height of the view, 100.
  EXPECT_EQ(bar->GetContent()->GetTopLeft().y, -100);
  bar->ScrollBy(0, 5000, 0);
  // 5000 is far past the end: the content stops at -900, where its last 100 fill the view.
  EXPECT_EQ(bar->GetContent()->GetTopLeft().y, 100 - 1000);
  // At the end the thumb touches the bottom of the track: 70 - 20 = 50.
  EXPECT_EQ(bar->GetThumb()->GetTopLeft().y, 50);
}

}  // namespace
