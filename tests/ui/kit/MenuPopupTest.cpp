/*
 * Checks where popup menus open, with which alignment flags and for which owner window, by sending
 * requests to the menu manager on a headless platform. The fixture builds a main window holding a
 * backdrop, a parent and an anchor widget, and parks the pointer at a known place. Open sends one
 * request and returns what the scripted menus recorded for it, which the tests compare with
 * positions worked out by hand.
 */
#include <gtest/gtest.h>

#include "framework/app/WinWindow.h"
#include "framework/widgets/Backdrop.h"
#include "tests/ui/kit/MenuTesting.h"

namespace {

// Menus opened in a main window of 300 x 200, beside a widget at (10, 5)
// sized 50 x 20 in a parent at (30, 40) of the backdrop.
class MenuPopupTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    AddDescription(kMainMenu, u"Main", {{u"Item", 1}});
    backdrop = new CBackdrop();
    ASSERT_EQ(app.CreateMainWindowSized(backdrop, -1, 300, 200, "Menus", 1), 0);
    parent = new CWidget();
    ASSERT_EQ(backdrop->AddChild(parent, 0), 0);
    parent->SetPosition(30, 40, 0);
    parent->SetSize(200, 100, 0);
    anchor = new CWidget();
    ASSERT_EQ(parent->AddChild(anchor, 0), 0);
    anchor->SetPosition(10, 5, 0);
    anchor->SetSize(50, 20, 0);
    platform::headless::HeadlessBackend::WindowImage image;
    // The client area's screen origin is read back from the backend, so expected positions can be
    // given relative to it wherever the window was placed.
    ASSERT_TRUE(headless.GetBackend().GetWindowImage(GetMainWindow()->GetHandle(), image));
    client = {image.clientScreen.left, image.clientScreen.top};
    headless.GetBackend().SetPointerPosition(client.x + 7, client.y + 9);
  }
  void TearDown() override {
    // The window goes and its queued messages are drained while the manager and the targets are
    // still installed, since the base TearDown takes those away.
    if (GetMainWindow()) GetMainWindow()->Destroy();
    platform::headless::RunUntilIdle(1000);
    MenuTest::TearDown();
  }
  platform::headless::ScriptedMenus::Asked Open(const CTN3MenuInfo& request) {
    // Comparing the count before and after catches a request that opened no menu. Without that
    // check, the last record could belong to an earlier request.
    const size_t before = scripted().GetAsked().size();
    menus->ShowPopupMenu(&request, requester.get());
    const auto asked = scripted().GetAsked();
    EXPECT_EQ(asked.size(), before + 1);
    return asked.empty() ? platform::headless::ScriptedMenus::Asked() : asked.back();
  }

  static constexpr int32_t kMainMenu = 500;
  CBackdrop* backdrop = nullptr;
  CWidget* parent = nullptr;
  CWidget* anchor = nullptr;
  tCPoint client;
};

struct AnchorCase {
  const char* what;
  bool anchored;
  int placement;
  tCPoint screenPosition;
  int alignment;
  // From the client area's origin.
  tCPoint expected;
  uint32_t flags;
};

TEST_F(MenuPopupTest, AMenuOpensAtAWidgetCornerAPointOrThePointer) {
  const tCPoint offset{3, 4};
  // The anchor's left is 30 + 10 = 40 and its bottom 40 + 5 + 20 = 65, so the first case expects
  // (43, 69) with the offset. The pointer cases expect (7, 9) without the offset, even when y is
  // 300 but x is -1.
  const AnchorCase cases[] = {
      {"the bottom-left corner by default, plus the offset", true, CTN3MenuInfo::kBottomLeft,
       {-1, -1}, 0, {30 + 10 + 3, 40 + 25 + 4}, 0},
      {"the bottom-right corner, the menu's right edge there", true, CTN3MenuInfo::kBottomRight,
       {-1, -1}, CTN3MenuInfo::kMenuTopRight, {30 + 60 + 3, 40 + 25 + 4},
       platform::kMenuAlignRight},
      {"the centre, the menu's bottom-right corner there", true, CTN3MenuInfo::kCentre, {-1, -1},
       CTN3MenuInfo::kMenuBottomRight, {30 + 35 + 3, 40 + 15 + 4},
       platform::kMenuAlignRight | platform::kMenuAlignBottom},
      {"a placement of none: the parent's origin", true, 9, {-1, -1}, 0, {30 + 3, 40 + 4}, 0},
      {"the pointer when no point is given", false, 0, {-1, -1}, 0, {7, 9}, 0},
      {"the pointer when only y is given", false, 0, {-1, 300}, 0, {7, 9}, 0},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.what);
    CTN3MenuInfo request;
    request.descriptionId = kMainMenu;
    request.anchorWidget = c.anchored ? anchor : nullptr;
    request.anchorPlacement = c.placement;
    request.anchorOffset = offset;
    request.screenPosition = c.screenPosition;
    request.alignment = c.alignment;
    const auto asked = Open(request);
    EXPECT_EQ(asked.x - client.x, c.expected.x);
    EXPECT_EQ(asked.y - client.y, c.expected.y);
    EXPECT_EQ(asked.flags, c.flags);
    EXPECT_EQ(asked.owner, GetMainWindow()->GetHandle());
  }
}

TEST_F(MenuPopupTest, AScreenPointIsTakenAsItIsWithoutTheOffset) {
  CTN3MenuInfo request;
  request.descriptionId = kMainMenu;
  request.screenPosition = {100, 200};
  request.anchorOffset = {3, 4};
  const auto asked = Open(request);
  // Screen coordinates, so the client origin is not subtracted here.
  EXPECT_EQ(asked.x, 100);
  EXPECT_EQ(asked.y, 200);
}

TEST_F(MenuPopupTest, ARequestWithoutRequesterOrRequestFailsAfterTheCustomDataIsReplaced) {
  CTN3MenuInfo request;
  request.descriptionId = kMainMenu;
  CTN3MenuCustomData entry;
  entry.key = 7;
  entry.value = 70;
  ASSERT_EQ(request.customData.Add(entry), 0);
  // This call fails for want of a requester, yet its custom data is already stored. The next one
  // has no request to take data from and leaves key 7 in place, so 70 is still found after both.
  // Each failure shows one message box.
  menus->ShowPopupMenu(&request, nullptr);
  menus->ShowPopupMenu(nullptr, requester.get());
  EXPECT_TRUE(scripted().GetAsked().empty());
  EXPECT_EQ(Reports().size(), 2u);
  ASSERT_NE(menus->FindCustomData(7), nullptr);
  EXPECT_EQ(menus->FindCustomData(7)->value, 70);
}

}  // namespace
