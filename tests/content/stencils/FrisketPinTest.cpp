/*
 * Checks how a stencil's pin marker is dragged and let go, first through the static delta helper
 * and then with a marker widget beside a stencil.
 */
#include <gtest/gtest.h>

#include "content/stencils/FrisketWidget.h"
#include "tests/content/stencils/ManagerTesting.h"

namespace {

TEST(FrisketPinDragTest, ShiftKeepsTheLongerAxisOfTheMarkersTravel) {
  struct SCase {
    tCPoint travel;
    int shift;
    tCPoint moved;
  };
  // Equal travel of 5 and -5 keeps the vertical part.
  for (const SCase c : {SCase{{5, -5}, 1, {0, -5}},
                        {{5, -5}, 0, {5, -5}},
                        {{-9, 3}, 1, {-9, 0}},
                        {{2, 7}, 1, {0, 7}}})
    EXPECT_EQ(CFrisketWidget::PinDragDelta(c.travel, c.shift), c.moved)
        << c.travel.x << "," << c.travel.y << " shift " << c.shift;
}

class FrisketPinTest : public StencilManagerTest {};

TEST_F(FrisketPinTest, TheLetGoMarkerPutsThePinUnderItsTipAndLeavesTheStencil) {
  CFrisketWidget* stencil =
      Add(SolidMask(40, 40), CFrisketWidget::kShapeBitmap, CFrisketWidget::kModeStencil, {100, 80});
  ASSERT_NE(stencil, nullptr);
  auto* pin = new CWidget;
  pin->SetSize(9.0f, 48.0f, 0);
  ASSERT_EQ(container.AddChild(pin, 0), 0);
  stencil->SetPinWidget(pin);
  const tCRect frame = stencil->GetFrame();
  pin->SetPosition(116.0f, 40.0f, 0);
  ASSERT_EQ(stencil->SettlePin(), 0);
  // The tip lies 4 across and 44 down in the 9 by 48 marker: 116 + 4 and 40 + 44 give (120, 84),
  // which is (20, 4) from the stencil's middle at (100, 80).
  EXPECT_EQ(stencil->GetPinOffset(), (tCPointF{20.0f, 4.0f}));
  EXPECT_EQ(stencil->GetCanvasPosition(), (tCPointF{0.0f, 0.0f}));
  EXPECT_EQ(stencil->GetFrame(), frame);
}

}  // namespace
