/*
 * Checks that the registered binder turns a frame's close widget into a kit button owned by the
 * pane, and that clearing the binder ends this.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/widgets/RoRectWidget.h"
#include "ui/kit/Button.h"
#include "ui/kit/PaneCloseButtonBinding.h"
#include "ui/manager/Pane.h"
#include "ui/manager/PaneCloseButton.h"

namespace {

TEST(PaneCloseButtonBinding, FramesGetAButtonOfTheKitOwnedByTheirPane) {
  RegisterPaneCloseButton();
  CRoRectWidget widget;
  widget.EnableEvents(kEventLeftButton, 1);
  CTN3Pane pane(7001);
  // Declared after the widget and the pane, so the control is destroyed before both.
  const std::unique_ptr<tCCmdTarget> control = BindPaneCloseButton(&widget, &pane);
  auto* button = dynamic_cast<CTN2Button*>(control.get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetWidget(), &widget);
  EXPECT_EQ(button->GetOwner(), &pane);
  // The next test's frames start with the plain close control again.
  SetPaneCloseButtonBinder(nullptr);
  EXPECT_EQ(dynamic_cast<CTN2Button*>(BindPaneCloseButton(&widget, &pane).get()), nullptr);
}

}  // namespace
