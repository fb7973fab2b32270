#include <gtest/gtest.h>

#include "ui/manager/UIManager.h"

namespace {

// Until the tool-tip popup comes, the requests are recorded only.
TEST(UIManagerToolTipTest, RequestsAreRecordedAndUnsetTextsIgnored) {
  CTN3UIManager manager;
  EXPECT_EQ(manager.GetToolTipDelay(), 500);
  EXPECT_EQ(manager.IsToolTipShown(), 0);
  EXPECT_EQ(manager.ShowToolTip(tCString(u"%%unset")), 0);
  EXPECT_EQ(manager.IsToolTipShown(), 0);
  EXPECT_EQ(manager.GetToolTipRequestCount(), 0);
  EXPECT_EQ(manager.ShowToolTip(tCString(u"First")), 0);
  EXPECT_EQ(manager.ShowToolTip(tCString(u"Second")), 0);
  EXPECT_EQ(manager.IsToolTipShown(), 1);
  EXPECT_EQ(manager.GetToolTipText(), tCString(u"Second"));
  EXPECT_EQ(manager.GetToolTipRequestCount(), 2);
  EXPECT_EQ(manager.HideToolTip(1, 0), 0);
  EXPECT_EQ(manager.IsToolTipShown(), 0);
  // Without a string table every interface string is empty.
  EXPECT_EQ(manager.ShowToolTipString(42), 0);
  EXPECT_EQ(manager.IsToolTipShown(), 1);
  EXPECT_TRUE(manager.GetToolTipText().IsEmpty());
}

}  // namespace
