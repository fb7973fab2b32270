/*
 * Follows key presses from the headless window through the shortcut manager to the widgets. The
 * manager turns a virtual key into a shortcut code, offers it with the modifier states to
 * HandleShortcut, and keeps the key from the widgets if the handler takes it. Some tests inject
 * keys through the window, others call OnKeyDown directly to see its result. A modal widget
 * suspends the offers unless pass-through is set.
 */
#include "framework/app/ShortcutManagerBase.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/app/KeyCodes.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "tests/framework/app/PenInputFixture.h"

namespace {

// The program's handler as tests see it: records what it is offered and
// takes the shortcuts it is told to.
class ShortcutHandlerDouble : public CShortcutManagerBase {
 public:
  struct Offer {
    int code, shift, ctrl, alt;
    bool operator==(const Offer&) const = default;
  };
  int HandleShortcut(int code, int shift, int ctrl, int alt) override {
    offers.push_back({code, shift, ctrl, alt});
    return code == taken ? kResultHandled : 0;
  }
  std::vector<Offer> offers;
  int taken = 'S';
};

class ShortcutManagerTest : public PenInputTest {
 protected:
  void SetUp() override {
    PenInputTest::SetUp();
    // Needs the running application from the base SetUp. The handler belongs to the derived
    // fixture, so it is destroyed before app and takes back its registration then.
    app.SetShortcutManager(&handler);
  }
  void Press(int virtualKey) {
    backend().InjectKey(mainHandle(), virtualKey, true);
    // The injected key only arrives once the message loop runs.
    platform::headless::RunUntilIdle(100);
  }
  void Release(int virtualKey) {
    backend().InjectKey(mainHandle(), virtualKey, false);
    platform::headless::RunUntilIdle(100);
  }
  ShortcutHandlerDouble handler;
};

TEST_F(ShortcutManagerTest, KeysAreOfferedAsShortcutCodes) {
  using namespace platform;
  struct Case {
    int virtualKey, code;
  };
  // Keys with a character give that character, and Delete gives 127; the function, Insert and
  // paging keys give negative codes.
  for (const Case& c : {Case{kKeyLetterA + ('S' - 'A'), 'S'}, Case{kKeyF1 + 4, -244},
                        Case{kKeyDelete, 127}, Case{kKeyInsert, -228}, Case{kKeyPageDown, -249},
                        Case{kKeyOemMinus, '-'}}) {
    handler.offers.clear();
    // The double takes only 'S', so that key alone yields 2, meaning consumed.
    EXPECT_EQ(handler.OnKeyDown(c.virtualKey), c.code == 'S' ? 2 : 0);
    ASSERT_EQ(handler.offers.size(), 1u);
    EXPECT_EQ(handler.offers[0].code, c.code) << c.virtualKey;
  }
}

TEST_F(ShortcutManagerTest, CtrlAloneOffersNothingAndCtrlSIsConsumed) {
  Press(platform::kKeyControl);
  EXPECT_TRUE(handler.offers.empty());
  EXPECT_EQ(backdrop->keys, std::vector<int>{});
  Press('S');
  ASSERT_EQ(handler.offers.size(), 1u);
  // 83 is 'S'. Ctrl appears as a modifier of this offer, not as an offer of its own.
  EXPECT_EQ(handler.offers[0], (ShortcutHandlerDouble::Offer{83, 0, 1, 0}));
  EXPECT_EQ(handler.IsHandled(), 1);
  // The consumed key's release is dropped once; the widgets saw nothing.
  Release('S');
  EXPECT_EQ(handler.IsHandled(), 0);
  Release(platform::kKeyControl);
  EXPECT_TRUE(backdrop->keys.empty());

  // A key the handler does not take goes on to the widgets.
  Press(platform::kKeyPageDown);
  EXPECT_EQ(backdrop->keys, std::vector<int>{kKeyCodePageDown});
}

TEST_F(ShortcutManagerTest, UnderAModalDialogNothingIsOffered) {
  handler.OnKeyDown('S');
  ASSERT_EQ(handler.IsHandled(), 1);
  CBackdrop dialog;
  PushModalWidget(&dialog, 0);
  handler.offers.clear();
  EXPECT_EQ(handler.OnKeyDown('S'), 0);
  EXPECT_TRUE(handler.offers.empty());
  // The flag still stems from the first 'S': a key ignored under the dialog does not reset it.
  EXPECT_EQ(handler.IsHandled(), 1);
  handler.SetPassThrough(1);
  EXPECT_EQ(handler.OnKeyDown('S'), 2);
  // The dialog is a local object and must leave the stack before it goes out of scope.
  PopModalWidget();
}

TEST_F(ShortcutManagerTest, DestroyingAManagerClearsOnlyItsOwnRegistration) {
  { ShortcutHandlerDouble other; }
  EXPECT_EQ(app.GetShortcutManager(), &handler);
  {
    ShortcutHandlerDouble registered;
    app.SetShortcutManager(&registered);
  }
  // Unlike the unregistered manager above, this one was current when it was destroyed. The earlier
  // handler does not come back in its place.
  EXPECT_EQ(app.GetShortcutManager(), nullptr);
}

}  // namespace
